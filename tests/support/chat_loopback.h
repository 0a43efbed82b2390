#pragma once

#include "core/chat/chat_api_client.h"
#include "core/network/api_http_client.h"
#include "support/loopback_server.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// A loopback server and a chat client over an HTTP client of its own, with the session token
// of the demo member "maya".
struct ChatLoopback {
    LoopbackServer server;
    std::unique_ptr<ApiHttpClient> http = std::make_unique<ApiHttpClient>();
    std::unique_ptr<ChatApiClient> client = std::make_unique<ChatApiClient>(http.get());
    QString token = server->issueToken(QStringLiteral("maya"));

    // JSON written with single quotes, so that test tables stay readable.
    static QByteArray quoted(const char* text)
    {
        QByteArray bytes(text);
        bytes.replace('\'', '"');
        return bytes;
    }

    // The next request of the endpoint is answered 200 with this body.
    void replyBody(const QString& endpointKey, const QByteArray& body)
    {
        server->setFault(endpointKey, DevServerFault::httpStatus(200, body));
    }
    // ... with a success envelope around this "data" text.
    void replyData(const QString& endpointKey, const QByteArray& data)
    {
        replyBody(endpointKey, "{\"status\": \"success\", \"data\": " + data + "}");
    }

    // The endpoint's latest request, or an empty one.
    DevServerRequest lastRequest(const QString& endpointKey)
    {
        const std::vector<DevServerRequest> requests = server.server().requestsFor(endpointKey);
        return requests.empty() ? DevServerRequest{} : requests.back();
    }
};
