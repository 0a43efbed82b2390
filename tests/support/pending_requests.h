#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include "core/network/api_http_client.h"

// Lets the requests of `client` that are still on their way finish, so that no step waiting for
// one is left suspended when the client goes (a reply deleted with its manager never answers).
inline bool waitForPendingRequests(const ApiHttpClient& client, int timeoutMs = 3000)
{
    return QTest::qWaitFor(
        [&client] {
            const auto replies = client.manager()->findChildren<QNetworkReply*>();
            return std::all_of(replies.begin(), replies.end(), [](QNetworkReply* r) { return r->isFinished(); });
        },
        timeoutMs);
}
