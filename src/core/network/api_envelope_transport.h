#pragma once

#include "core/json.h"
#include "core/network/http_response.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class ApiHttpClient;

// How one server client words its failures.
struct ApiEnvelopeTexts {
    QString invalidResponse;  // the body is not a JSON object
    QString requestFailed;    // rejected without a usable "message"
    // The story and support clients: a "message" that is blank once trimmed gives way to
    // "error" (the text that wins is passed on as sent). The others take "message" alone.
    bool blankMessageFallsBackToError = false;
};

// Signs, sends and logs one request of a server client and applies the envelope rule:
// accepted only with a 2xx status and a "status" of "success" in any letter case.
// Rejections raise AuthException; transport failures pass through unchanged.
class ApiEnvelopeTransport {
public:
    ApiEnvelopeTransport(ApiHttpClient* http, ApiEnvelopeTexts texts);

    // `maxReplyBytes` lowers the HTTP client's cap for this one request.
    QCoro::Task<Json> get(QString url, std::optional<QString> token, bool jsonContentType = false,
                          std::optional<qint64> maxReplyBytes = std::nullopt);
    QCoro::Task<Json> post(QString url, Json body, std::optional<QString> token);
    QCoro::Task<Json> deleteResource(QString url, std::optional<QString> token);
    // One multipart part "file" streamed from the file, on a connection of its own.
    QCoro::Task<Json> uploadFile(QString url, QString filePath, std::optional<QString> token);

    // A signed, logged GET whose reply is handed back undecoded, for a caller that may have read
    // the same bytes before; `decodeReply` reads it as `get` would have.
    QCoro::Task<HttpResponse> getReply(QString url, std::optional<QString> token,
                                       std::optional<qint64> maxReplyBytes = std::nullopt);
    // Static, with the texts copied, so that it may run after this transport is gone.
    static QCoro::Task<Json> decodeReply(HttpResponse response, ApiEnvelopeTexts texts, QString method, QString url);
    const ApiEnvelopeTexts& texts() const { return texts_; }

    Json decodeResponse(const HttpResponse& response) const { return decode(response, texts_); }
    QString messageFromPayload(const Json& envelope) const { return messageFrom(envelope, texts_); }

    // "data" of an accepted envelope: null or absent is an empty object; anything else
    // that is not an object is a JsonTypeError. The reference lives as long as the envelope.
    static const Json& dataView(const Json& envelope);
    // "data" where a reply without it is unusable: anything but an object is a JsonTypeError.
    static const Json& requiredData(const Json& envelope);
    // The strict list of objects: null or absent is empty, non-objects are skipped,
    // a value that is not a list is a JsonTypeError.
    static std::vector<const Json*> objectList(const Json& object, const char* key);

    // The quoted file name of a multipart part; quotes and line breaks cannot break the headers.
    static QByteArray multipartFileName(const QString& baseName);

private:
    // Static so that a reply arriving after the client is gone touches nothing of it.
    static Json decode(const HttpResponse& response, const ApiEnvelopeTexts& texts);
    // Replies larger than this are decoded off the UI thread.
    static constexpr qsizetype decodeAsideBytes = 256 * 1024;
    static QCoro::Task<Json> decodeAside(HttpResponse response, ApiEnvelopeTexts texts);
    static QString messageFrom(const Json& envelope, const ApiEnvelopeTexts& texts);

    QCoro::Task<Json> send(QByteArray method, QString url, std::optional<Json> body, std::optional<QString> token,
                           bool jsonContentType, std::optional<qint64> maxReplyBytes = std::nullopt);
    QCoro::Task<HttpResponse> exchange(QByteArray method, QString url, std::optional<Json> body,
                                       std::optional<QString> token, bool jsonContentType,
                                       std::optional<qint64> maxReplyBytes);

    QPointer<ApiHttpClient> http_;
    ApiEnvelopeTexts texts_;
};
