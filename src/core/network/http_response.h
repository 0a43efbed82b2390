#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What came back for one request. A reply without an HTTP status never becomes one of these:
// it is a TransportException.
struct HttpResponse {
    int statusCode = 0;
    QByteArray body;
    QByteArray contentType;

    bool isSuccessStatus() const { return statusCode >= 200 && statusCode <= 299; }

    // The body decoded by the charset of the content type: UTF-8 when none is named,
    // Latin-1 for a charset without a decoder. Empty when the bytes do not decode.
    std::optional<QString> decodedBody() const;
    // Same, but never fails (undecodable bytes become replacement characters); for logs.
    QString bodyText() const;
};
