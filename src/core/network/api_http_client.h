#pragma once

#include "core/network/api_headers.h"
#include "core/network/http_response.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QHttpMultiPart;
class QNetworkReply;

// One HTTP client over which a server client sends its requests. Every request has a transfer
// timeout so a hung server cannot freeze a spinner or the poll, and redirects never leave the
// origin, so the key and token cannot reach another host.
class ApiHttpClient : public QObject {
    Q_OBJECT
public:
    explicit ApiHttpClient(QObject* parent = nullptr);
    ~ApiHttpClient() override;

    static constexpr int requestTimeoutMs = 30'000;
    static constexpr int uploadTimeoutMs = 300'000;

    QCoro::Task<HttpResponse> send(QByteArray method, QUrl url, ApiHeaders headers, QByteArray body = {});
    // Takes ownership of the multipart body.
    QCoro::Task<HttpResponse> sendMultipart(QUrl url, ApiHeaders headers, QHttpMultiPart* multipart);

    void setTimeoutsForTesting(int requestMs, int uploadMs);

    QNetworkAccessManager* manager() const { return manager_; }

private:
    QCoro::Task<HttpResponse> finish(QNetworkReply* reply);

    QNetworkAccessManager* manager_;
    int requestTimeout_ = requestTimeoutMs;
    int uploadTimeout_ = uploadTimeoutMs;
};
