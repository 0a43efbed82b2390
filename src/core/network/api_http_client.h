#pragma once

#include "core/network/api_headers.h"
#include "core/network/http_response.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class OneShotRequestBody;

// How long a request may take and how much it may bring back.
struct ApiHttpLimits {
    int idleTimeoutMs = 30'000;         // no byte moved for this long
    int deadlineMs = 90'000;            // the whole request, however busy the connection
    int uploadIdleTimeoutMs = 300'000;
    int uploadDeadlineMs = 30 * 60'000;
    qint64 maxReplyBytes = 16 * 1024 * 1024;
};

// One HTTP client over which a server client sends its requests.
// - A hung or dripping server cannot freeze a spinner or the poll: every request has an idle
//   timeout and an overall deadline.
// - A reply is cut off as soon as it grows past the size cap, before it is held whole.
// - Redirects never leave the origin, so the key and token cannot reach another host.
// - A request that changes state (anything but GET) is never sent twice by the HTTP layer.
// - No cookies are kept or sent, and no header is derived from the system locale.
// - Requests still under way when it goes end as failures, so no caller waits forever; one that
//   changes state ends with its outcome unknown, since the server may have handled it.
class ApiHttpClient : public QObject {
    Q_OBJECT
public:
    explicit ApiHttpClient(QObject* parent = nullptr);
    ~ApiHttpClient() override;

    // `maxReplyBytes` lowers the size cap for this one request. Virtual so that a benchmark can
    // answer from recorded replies below everything the client does with a request.
    virtual QCoro::Task<HttpResponse> send(QByteArray method, QUrl url, ApiHeaders headers, QByteArray body = {},
                                   std::optional<qint64> maxReplyBytes = std::nullopt);
    // Streams the body (the client takes ownership) under the upload time limits.
    QCoro::Task<HttpResponse> upload(QUrl url, ApiHeaders headers, OneShotRequestBody* body);

    const ApiHttpLimits& limits() const { return limits_; }
    void setLimits(const ApiHttpLimits& limits) { limits_ = limits; }
    void setTimeoutsForTesting(int requestMs, int uploadMs);

    QNetworkAccessManager* manager() const { return manager_; }

    // Ends every request still under way as a failure, at once (their callers resume now).
    // The destructor does this too; call it first where those callers' objects go before
    // this client.
    void endRequestsInFlight();

private:
    void requireOpen() const;
    QCoro::Task<HttpResponse> finish(QNetworkReply* reply, int deadlineMs, qint64 maxReplyBytes, bool changesState);

    QNetworkAccessManager* manager_;
    ApiHttpLimits limits_;
    bool closing_ = false;
};
