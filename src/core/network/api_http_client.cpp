#include "core/network/api_http_client.h"

#include "core/network/transport_exception.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

QNetworkRequest makeRequest(const QUrl& url, const ApiHeaders& headers, int timeoutMs) {
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) request.setRawHeader(name.toUtf8(), value.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    return request;
}

}  // namespace

ApiHttpClient::ApiHttpClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

ApiHttpClient::~ApiHttpClient() = default;

void ApiHttpClient::setTimeoutsForTesting(int requestMs, int uploadMs) {
    requestTimeout_ = requestMs;
    uploadTimeout_ = uploadMs;
}

QCoro::Task<HttpResponse> ApiHttpClient::send(QByteArray method, QUrl url, ApiHeaders headers, QByteArray body) {
    if (!url.isValid() || url.scheme().isEmpty()) {
        throw TransportException(QStringLiteral("Invalid request URL: ") + url.toString());
    }
    const QNetworkRequest request = makeRequest(url, headers, requestTimeout_);
    QNetworkReply* reply = nullptr;
    if (method == "GET") {
        reply = manager_->get(request);
    } else if (method == "DELETE" && body.isEmpty()) {
        reply = manager_->deleteResource(request);
    } else {
        reply = manager_->sendCustomRequest(request, method, body);
    }
    co_return co_await finish(reply);
}

QCoro::Task<HttpResponse> ApiHttpClient::sendMultipart(QUrl url, ApiHeaders headers, QHttpMultiPart* multipart) {
    std::unique_ptr<QHttpMultiPart> owned(multipart);
    if (!url.isValid() || url.scheme().isEmpty()) {
        throw TransportException(QStringLiteral("Invalid request URL: ") + url.toString());
    }
    QNetworkReply* reply = manager_->post(makeRequest(url, headers, uploadTimeout_), multipart);
    multipart->setParent(reply);
    owned.release();
    co_return co_await finish(reply);
}

QCoro::Task<HttpResponse> ApiHttpClient::finish(QNetworkReply* rawReply) {
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(rawReply, [](QNetworkReply* r) { r->deleteLater(); });
    if (!reply->isFinished()) co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // 4xx and 5xx carry a status and a body: those are judged by the caller, not here.
    if (!status.isValid()) {
        const QString reason = reply->error() == QNetworkReply::OperationCanceledError
                                   ? QStringLiteral("The request timed out.")
                                   : reply->errorString();
        throw TransportException(reason);
    }
    HttpResponse response;
    response.statusCode = status.toInt();
    response.body = reply->readAll();
    response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    co_return response;
}
