#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// What the HTTP layer writes back for one request.
struct DevHttpResponse {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;   // extra headers
};
