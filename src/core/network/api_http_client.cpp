#include "core/network/api_http_client.h"

#include <algorithm>

#include "core/network/one_shot_request_body.h"
#include "core/network/transport_exception.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {

QNetworkRequest makeRequest(const QUrl& url, const ApiHeaders& headers, int idleTimeoutMs) {
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) request.setRawHeader(name.toUtf8(), value.toUtf8());
    // Qt would otherwise send the system locale; the language travels in "x-lang" alone.
    if (!request.hasRawHeader("Accept-Language")) request.setRawHeader("Accept-Language", "*");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(idleTimeoutMs);
    return request;
}

// The body goes out from a device Qt cannot rewind, so Qt cannot resend it.
QNetworkRequest withOneShotBody(QNetworkRequest request, qint64 size) {
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, size);
    return request;
}

// Set on a reply this client ended itself, which is no timeout.
constexpr char endedProperty[] = "velmorEndedByClient";

QString cancelledMessage() { return QStringLiteral("The request was cancelled."); }

void requireUsable(const QUrl& url) {
    if (!url.isValid() || url.scheme().isEmpty()) {
        throw TransportException(QStringLiteral("Invalid request URL: ") + url.toString());
    }
}

QString tooLargeMessage(qint64 maxBytes) {
    const bool megabytes = maxBytes >= 1024 * 1024;
    return QStringLiteral("The server's reply is larger than %1 %2.")
        .arg(maxBytes / (megabytes ? 1024 * 1024 : 1024))
        .arg(megabytes ? QStringLiteral("MB") : QStringLiteral("KB"));
}

// What happened to one reply while it downloaded.
struct Download {
    QByteArray body;
    bool tooLarge = false;
    bool pastDeadline = false;
};

}  // namespace

ApiHttpClient::ApiHttpClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

ApiHttpClient::~ApiHttpClient() {
    // A reply deleted with its manager never finishes, and its caller would stay suspended.
    closing_ = true;
    endRequestsInFlight();
}

void ApiHttpClient::requireOpen() const {
    if (closing_) throw TransportException(cancelledMessage());
}

void ApiHttpClient::endRequestsInFlight() {
    const QList<QNetworkReply*> replies = manager_->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply* reply : replies)
        if (!reply->isFinished()) {
            reply->setProperty(endedProperty, true);
            reply->abort();
        }
}

void ApiHttpClient::setTimeoutsForTesting(int requestMs, int uploadMs) {
    limits_.idleTimeoutMs = requestMs;
    limits_.uploadIdleTimeoutMs = uploadMs;
}

QCoro::Task<HttpResponse> ApiHttpClient::send(QByteArray method, QUrl url, ApiHeaders headers, QByteArray body,
                                              std::optional<qint64> maxReplyBytes) {
    requireOpen();
    requireUsable(url);
    const ApiHttpLimits limits = limits_;
    const QNetworkRequest request = makeRequest(url, headers, limits.idleTimeoutMs);
    QNetworkReply* reply = nullptr;
    if (method == "GET") {
        reply = manager_->get(request);
    } else {
        auto* device = new OneShotRequestBody;
        device->append(std::move(body));
        device->open(QIODevice::ReadOnly);
        reply = manager_->sendCustomRequest(withOneShotBody(request, device->size()), method, device);
        device->setParent(reply);
    }
    const qint64 cap = std::min(limits.maxReplyBytes, maxReplyBytes.value_or(limits.maxReplyBytes));
    co_return co_await finish(reply, limits.deadlineMs, cap, method != "GET");
}

QCoro::Task<HttpResponse> ApiHttpClient::upload(QUrl url, ApiHeaders headers, OneShotRequestBody* body) {
    std::unique_ptr<OneShotRequestBody> owned(body);
    requireOpen();
    requireUsable(url);
    const ApiHttpLimits limits = limits_;
    body->open(QIODevice::ReadOnly);
    QNetworkReply* reply =
        manager_->post(withOneShotBody(makeRequest(url, headers, limits.uploadIdleTimeoutMs), body->size()), body);
    body->setParent(reply);
    owned.release();
    co_return co_await finish(reply, limits.uploadDeadlineMs, limits.maxReplyBytes, true);
}

QCoro::Task<HttpResponse> ApiHttpClient::finish(QNetworkReply* rawReply, int deadlineMs, qint64 maxReplyBytes,
                                                bool changesState) {
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(rawReply, [](QNetworkReply* r) { r->deleteLater(); });
    auto download = std::make_shared<Download>();
    QNetworkReply* r = rawReply;
    const auto refuse = [r, download] {
        download->tooLarge = true;
        r->abort();
    };
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, maxReplyBytes, refuse] {
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxReplyBytes) refuse();
    });
    // Takes what has arrived, up to one byte past the cap: enough to know, never the whole
    // flood. Each read is sized to what is there (a read of the cap would allocate the cap).
    const auto take = [r, download, maxReplyBytes] {
        const qint64 room = maxReplyBytes + 1 - download->body.size();
        const qint64 arrived = std::min(r->bytesAvailable(), room);
        if (arrived > 0) download->body += r->read(arrived);
        return download->body.size() <= maxReplyBytes;
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, [take, refuse] {
        if (!take()) refuse();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, r, [r, download] {
        download->pastDeadline = true;
        r->abort();
    });
    deadline.start(deadlineMs);

    if (!r->isFinished()) co_await r;
    deadline.stop();

    if (download->tooLarge) {
        throw TransportException(tooLargeMessage(maxReplyBytes));
    }
    if (download->pastDeadline) throw TransportException(QStringLiteral("The request timed out."), true);
    // Cut by this client (a sign-out, a switch, the program going) after it went out: the server
    // may have handled a request that changes state all the same.
    if (r->property(endedProperty).toBool()) throw TransportException(cancelledMessage(), changesState);
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = r->error();
    // 4xx and 5xx carry a status and a body: those are judged by the caller, not here. A reply
    // cut short by the network is no reply at all, whatever status it had begun with.
    const bool interrupted = (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) ||
                             error == QNetworkReply::ContentReSendError;
    if (!status.isValid() || interrupted) {
        switch (error) {
        case QNetworkReply::OperationCanceledError:
            throw TransportException(QStringLiteral("The request timed out."), true);
        case QNetworkReply::ContentReSendError:
        case QNetworkReply::RemoteHostClosedError:
            throw TransportException(
                QStringLiteral("The connection closed before the server answered; the request was not sent again."), true);
        default:
            throw TransportException(r->errorString());
        }
    }
    HttpResponse response;
    response.statusCode = status.toInt();
    if (!take()) throw TransportException(tooLargeMessage(maxReplyBytes));
    response.body = std::move(download->body);
    response.contentType = r->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    co_return response;
}
