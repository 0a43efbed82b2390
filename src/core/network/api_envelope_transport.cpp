/*
 * Turns one request into an accepted JSON envelope or an exception. The JSON calls run through
 * send, which chains exchange (headers, logging, the HTTP round trip) and decodeReply (parsing,
 * then judging the status); getReply stops after the first half. uploadFile takes its own path
 * with a streamed body and a separate client, but ends in the same decode. Coroutines copy what
 * they need from the object before they suspend, because it may be gone when they resume. The
 * static helpers at the end read parts of an envelope, and what they return points into it.
 */
#include "core/network/api_envelope_transport.h"

#include "core/auth/auth_exception.h"
#include "core/json_text.h"
#include "core/json_type_error.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "core/network/api_security_headers.h"
#include "core/network/transport_exception.h"

#include "core/json_parser.h"
#include "core/network/one_shot_request_body.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>
#include <QUuid>
#include <QUrl>

#include <memory>

namespace {

QString textForm(const Json& value) { return JsonText::of(value); }

// Decoding a large body for the log is wasted while the logger is off.
void logResponse(const HttpResponse& response, const QString& method, const QString& url) {
    if (ApiLogger::isEnabled()) ApiLogger::logResponse(response.bodyText(), method, response.statusCode, url);
}

// Treats an absent key and a JSON null alike: both give nullptr. Otherwise the pointer leads into
// `object`, which must outlive it.
const Json* member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The multipart/form-data body of one file part, streamed from the file.
OneShotRequestBody* multipartFileBody(std::unique_ptr<QFile> file, qint64 size, const QString& baseName,
                                      QByteArray& contentType) {
    // The boundary is random and not checked against the file's bytes; 128 random bits make a
    // clash negligible. Id128 gives 32 hex digits without braces or dashes.
    const QByteArray boundary = "velmor-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    contentType = "multipart/form-data; boundary=" + boundary;
    auto* body = new OneShotRequestBody;
    body->append("--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=" +
                 ApiEnvelopeTransport::multipartFileName(baseName) +
                 "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(size) +
                 "\r\n\r\n");
    body->append(std::move(file), size);
    // The leading line break belongs to the delimiter, not to the file, so the part still holds
    // exactly `size` bytes. The two trailing dashes mark the end of the whole body.
    body->append("\r\n--" + boundary + "--\r\n");
    return body;
}

}  // namespace

// The client is not owned: `http_` turns null when it is destroyed, so each use has to test it
// first.
ApiEnvelopeTransport::ApiEnvelopeTransport(ApiHttpClient* http, ApiEnvelopeTexts texts)
    : http_(http), texts_(std::move(texts)) {}

QCoro::Task<Json> ApiEnvelopeTransport::get(QString url, std::optional<QString> token, bool jsonContentType,
                                            std::optional<qint64> maxReplyBytes) {
    return send("GET", std::move(url), std::nullopt, std::move(token), jsonContentType, maxReplyBytes);
}

QCoro::Task<Json> ApiEnvelopeTransport::post(QString url, Json body, std::optional<QString> token) {
    return send("POST", std::move(url), std::move(body), std::move(token), true);
}

QCoro::Task<Json> ApiEnvelopeTransport::deleteResource(QString url, std::optional<QString> token) {
    return send("DELETE", std::move(url), std::nullopt, std::move(token), false);
}

QCoro::Task<Json> ApiEnvelopeTransport::send(QByteArray method, QString url, std::optional<Json> body,
                                             std::optional<QString> token, bool jsonContentType,
                                             std::optional<qint64> maxReplyBytes) {
    // Copied before the first suspension. Nothing after the co_await may read a member, since the
    // transport can be destroyed while the request is under way.
    const ApiEnvelopeTexts texts = texts_;
    HttpResponse response =
        co_await exchange(method, url, std::move(body), std::move(token), jsonContentType, maxReplyBytes);
    // `method` and `url` went to exchange as copies because they are needed again here, to log a
    // reply that fails to decode.
    co_return co_await decodeReply(std::move(response), texts, QString::fromLatin1(method), std::move(url));
}

QCoro::Task<HttpResponse> ApiEnvelopeTransport::getReply(QString url, std::optional<QString> token,
                                                         std::optional<qint64> maxReplyBytes) {
    return exchange("GET", std::move(url), std::nullopt, std::move(token), false, maxReplyBytes);
}

QCoro::Task<HttpResponse> ApiEnvelopeTransport::exchange(QByteArray method, QString url, std::optional<Json> body,
                                                         std::optional<QString> token, bool jsonContentType,
                                                         std::optional<qint64> maxReplyBytes) {
    // A URL without a scheme, such as "host/path", can count as valid for QUrl, hence the second
    // test. This throws before anything is logged.
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.scheme().isEmpty()) throw TransportException(QStringLiteral("Invalid request URL: ") + url);
    const ApiHeaders headers = ApiSecurityHeaders::build(token, jsonContentType);
    const QString methodText = QString::fromLatin1(method);
    ApiLogger::logRequest(methodText, url, headers, body);
    if (!http_) throw TransportException(QStringLiteral("The HTTP client is gone."));
    try {
        const QByteArray payload = body ? QByteArray::fromStdString(JsonText::dump(*body)) : QByteArray();
        HttpResponse response = co_await http_->send(method, parsed, headers, payload, maxReplyBytes);
        logResponse(response, methodText, url);
        co_return response;
    } catch (...) {
        // Only failures without a usable HTTP reply land here. A 404 or 500 with a body comes back
        // as a normal response, is logged as one, and is rejected later in decode. The bare
        // rethrow keeps the exception's type for the caller.
        ApiLogger::logError(failureText(std::current_exception()), methodText, QString(), url);
        throw;
    }
}

QCoro::Task<Json> ApiEnvelopeTransport::decodeReply(HttpResponse response, ApiEnvelopeTexts texts, QString method,
                                                    QString url) {
    try {
        co_return co_await decodeAside(std::move(response), std::move(texts));
    } catch (...) {
        ApiLogger::logError(failureText(std::current_exception()), method, QString(), url);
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
    // Read before the file is moved into the body; `file` is null after that.
    const qint64 size = file->size();
    QByteArray contentType;
    OneShotRequestBody* body = multipartFileBody(std::move(file), size, baseName, contentType);

    const ApiHeaders headers = ApiSecurityHeaders::build(token, false);
    // Logs the file's name in place of its contents. The Content-Type is added to a copy
    // afterwards, so this log entry does not show it.
    ApiLogger::logRequest(QStringLiteral("POST"), url, headers, Json(("multipart file=" + baseName).toStdString()));
    ApiHeaders sent = headers;
    sent.emplace_back(QStringLiteral("Content-Type"), QString::fromLatin1(contentType));
    const ApiEnvelopeTexts texts = texts_;
    // Ending the requests of `http_` does not reach this upload, since it runs on another manager.
    ApiHttpClient oneShot;  // its own connection, closed once the reply is read
    // With `http_` gone the upload still goes ahead under the default limits, whereas exchange
    // throws in that case.
    if (http_) oneShot.setLimits(http_->limits());
    try {
        HttpResponse response = co_await oneShot.upload(parsed, sent, body);
        logResponse(response, QStringLiteral("POST"), url);
        co_return decode(response, texts);
    } catch (...) {
        ApiLogger::logError(failureText(std::current_exception()), QStringLiteral("POST"), QString(), url);
        throw;
    }
}

QCoro::Task<Json> ApiEnvelopeTransport::decodeAside(HttpResponse response, ApiEnvelopeTexts texts) {
    // Exactly 262144 bytes is still decoded in place; one byte more goes to the worker.
    if (response.body.size() <= decodeAsideBytes) co_return decode(response, texts);
    // A large reply is read on a worker: the window keeps answering while megabytes are parsed.
    auto promise = std::make_shared<QPromise<std::shared_ptr<Json>>>();
    QFuture<std::shared_ptr<Json>> future = promise->future();
    QThreadPool::globalInstance()->start([promise, response = std::move(response), texts = std::move(texts)] {
        promise->start();
        try {
            promise->addResult(std::make_shared<Json>(decode(response, texts)));
        } catch (...) {
            // Carries a rejection or a parse failure across threads: awaiting the future rethrows
            // it in the caller. An exception leaving the pool's task would end the program.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    const std::shared_ptr<Json> envelope = co_await future;
    co_return std::move(*envelope);
}

Json ApiEnvelopeTransport::decode(const HttpResponse& response, const ApiEnvelopeTexts& texts) {
    std::optional<Json> envelope = JsonParser::parseObject(response.utf8Body());
    // Comes before the status code is looked at, so even a 404 with an HTML page counts as an
    // unusable reply, not as a refusal.
    if (!envelope) throw AuthException(texts.invalidResponse, AuthException::Cause::unusableReply);

    const Json* status = member(*envelope, "status");
    const bool success = status && textForm(*status).toLower() == QLatin1String("success");
    // Both conditions must hold. 200 with "SUCCESS" passes; 200 with "error" is refused; 503 with
    // "success" is an unusable reply.
    if (response.isSuccessStatus() && success) return std::move(*envelope);
    // A failing server is not a server that refuses: the caller may keep what it has.
    const AuthException::Cause cause =
        response.statusCode >= 500 ? AuthException::Cause::unusableReply : AuthException::Cause::refused;
    throw AuthException(messageFrom(*envelope, texts), cause);
}

QString ApiEnvelopeTransport::messageFrom(const Json& envelope, const ApiEnvelopeTexts& texts) {
    const char* keys[] = {"message", "error"};
    const bool fallBack = texts.blankMessageFallsBackToError;
    // With the fallback, "  " in "message" moves on to "error". Without it the loop runs once and
    // "  " is returned as it stands, since only a truly empty text is passed over.
    for (int i = 0; i < (fallBack ? 2 : 1); ++i) {
        auto it = envelope.find(keys[i]);
        if (it == envelope.end() || it->is_null()) continue;
        const QString text = textForm(*it);
        if (!(fallBack ? text.trimmed() : text).isEmpty()) return text;
    }
    return texts.requestFailed;
}

const Json& ApiEnvelopeTransport::dataView(const Json& envelope) {
    // Static because a reference to it is returned; a local object would be gone by then.
    static const Json empty = Json::object();
    const Json* data = member(envelope, "data");
    if (!data) return empty;
    if (!data->is_object()) throw JsonTypeError("the reply's \"data\" is not an object");
    return *data;
}

const Json& ApiEnvelopeTransport::requiredData(const Json& envelope) {
    const Json* data = member(envelope, "data");
    if (!data || !data->is_object()) throw JsonTypeError("the reply has no \"data\" object");
    return *data;
}

// The pointers lead into `object`, so it must stay alive and unchanged while the list is used.
// Skipped elements leave no gap: for [{}, 3, {}] the list has two entries, and its indexes no
// longer match the array's.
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

// A name such as a"b.txt becomes "a%22b.txt", outer quotes included. Other characters, percent
// signs among them, go out unchanged as UTF-8.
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
