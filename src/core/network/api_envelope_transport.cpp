#include "core/network/api_envelope_transport.h"

#include "core/auth/auth_exception.h"
#include "core/json_type_error.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "core/network/api_security_headers.h"
#include "core/network/transport_exception.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QUrl>

#include <memory>

namespace {

QString textForm(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get_ref<const std::string&>());
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}


// Decoding a large body for the log is wasted while the logger is off.
void logResponse(const HttpResponse& response, const QString& method, const QString& url) {
    if (ApiLogger::isEnabled()) ApiLogger::logResponse(response.bodyText(), method, response.statusCode, url);
}

}  // namespace

ApiEnvelopeTransport::ApiEnvelopeTransport(ApiHttpClient* http, ApiEnvelopeTexts texts)
    : http_(http), texts_(std::move(texts)) {}

QCoro::Task<Json> ApiEnvelopeTransport::get(QString url, std::optional<QString> token, bool jsonContentType) {
    return send("GET", std::move(url), std::nullopt, std::move(token), jsonContentType);
}

QCoro::Task<Json> ApiEnvelopeTransport::post(QString url, Json body, std::optional<QString> token) {
    return send("POST", std::move(url), std::move(body), std::move(token), true);
}

QCoro::Task<Json> ApiEnvelopeTransport::deleteResource(QString url, std::optional<QString> token) {
    return send("DELETE", std::move(url), std::nullopt, std::move(token), false);
}

QCoro::Task<Json> ApiEnvelopeTransport::send(QByteArray method, QString url, std::optional<Json> body,
                                             std::optional<QString> token, bool jsonContentType) {
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.scheme().isEmpty()) throw TransportException(QStringLiteral("Invalid request URL: ") + url);
    const ApiHeaders headers = ApiSecurityHeaders::build(token, jsonContentType);
    const QString methodText = QString::fromLatin1(method);
    ApiLogger::logRequest(methodText, url, headers, body);
    if (!http_) throw TransportException(QStringLiteral("The HTTP client is gone."));
    const ApiEnvelopeTexts texts = texts_;
    try {
        const QByteArray payload = body ? QByteArray::fromStdString(body->dump(-1, ' ', false, Json::error_handler_t::replace))
                                        : QByteArray();
        HttpResponse response = co_await http_->send(method, parsed, headers, payload);
        logResponse(response, methodText, url);
        co_return decode(response, texts);
    } catch (...) {
        ApiLogger::logError(failureText(std::current_exception()), methodText, QString(), url);
        throw;
    }
}

QCoro::Task<Json> ApiEnvelopeTransport::uploadFile(QString url, QString filePath, std::optional<QString> token) {
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.scheme().isEmpty()) throw TransportException(QStringLiteral("Invalid request URL: ") + url);
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        throw AuthException(QStringLiteral("Unable to read the file ") + QFileInfo(filePath).fileName() + QStringLiteral("."));
    }
    const QString baseName = QFileInfo(filePath).fileName();
    const qint64 size = file->size();

    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"file\"; filename=") + multipartFileName(baseName));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    part.setRawHeader("Content-Length", QByteArray::number(size));
    file->setParent(multipart);
    part.setBodyDevice(file.release());
    multipart->append(part);

    const ApiHeaders headers = ApiSecurityHeaders::build(token, false);
    ApiLogger::logRequest(QStringLiteral("POST"), url, headers, Json(("multipart file=" + baseName).toStdString()));
    const ApiEnvelopeTexts texts = texts_;
    try {
        ApiHttpClient oneShot;  // its own connection, closed once the reply is read
        HttpResponse response = co_await oneShot.sendMultipart(parsed, headers, multipart);
        logResponse(response, QStringLiteral("POST"), url);
        co_return decode(response, texts);
    } catch (...) {
        ApiLogger::logError(failureText(std::current_exception()), QStringLiteral("POST"), QString(), url);
        throw;
    }
}

Json ApiEnvelopeTransport::decode(const HttpResponse& response, const ApiEnvelopeTexts& texts) {
    const std::optional<QString> text = response.decodedBody();
    Json envelope = text ? Json::parse(text->toStdString(), nullptr, false) : Json(Json::value_t::discarded);
    if (envelope.is_discarded() || !envelope.is_object()) throw AuthException(texts.invalidResponse);

    auto status = envelope.find("status");
    const bool success = status != envelope.end() && !status->is_null() &&
                         textForm(*status).toLower() == QLatin1String("success");
    if (response.isSuccessStatus() && success) return envelope;
    throw AuthException(messageFrom(envelope, texts));
}

QString ApiEnvelopeTransport::messageFrom(const Json& envelope, const ApiEnvelopeTexts& texts) {
    const char* keys[] = {"message", "error"};
    const int count = texts.trimMessageAndTryError ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        auto it = envelope.find(keys[i]);
        if (it == envelope.end() || it->is_null()) continue;
        const QString text = textForm(*it);
        const QString tested = texts.trimMessageAndTryError ? text.trimmed() : text;
        if (!tested.isEmpty()) return tested;
    }
    return texts.requestFailed;
}

const Json& ApiEnvelopeTransport::dataView(const Json& envelope) {
    static const Json empty = Json::object();
    auto it = envelope.find("data");
    if (it == envelope.end() || it->is_null()) return empty;
    if (!it->is_object()) throw JsonTypeError("the reply's \"data\" is not an object");
    return *it;
}

std::vector<const Json*> ApiEnvelopeTransport::objectList(const Json& object, const char* key) {
    std::vector<const Json*> items;
    if (!object.is_object()) return items;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return items;
    if (!it->is_array()) throw JsonTypeError(std::string("\"") + key + "\" is not a list");
    items.reserve(it->size());
    for (const Json& element : *it) {
        if (element.is_object()) items.push_back(&element);
    }
    return items;
}

QByteArray ApiEnvelopeTransport::multipartFileName(const QString& baseName) {
    QString escaped;
    escaped.reserve(baseName.size());
    for (const QChar c : baseName) {
        if (c == QLatin1Char('"')) escaped += QLatin1String("%22");
        else if (c == QLatin1Char('\r')) escaped += QLatin1String("%0D");
        else if (c == QLatin1Char('\n')) escaped += QLatin1String("%0A");
        else escaped += c;
    }
    return '"' + escaped.toUtf8() + '"';
}
