#pragma once

#include <QByteArray>
#include <QString>

// What came back for one request. A reply without an HTTP status never becomes one of these:
// it is a TransportException.
struct HttpResponse {
    int statusCode = 0;
    QByteArray body;
    QByteArray contentType;

    bool isSuccessStatus() const { return statusCode >= 200 && statusCode <= 299; }

    // The body decoded by the charset of the content type: UTF-8 when none is named,
    // Latin-1 for a charset without a decoder. Bytes that do not decode become replacement
    // characters: one bad byte in one member's name must not cost the whole page.
    QString bodyText() const;
    // The same text as UTF-8: the body itself when it already is (no copy, no detour through
    // UTF-16), so a polled page is not converted twice before it is parsed.
    QByteArray utf8Body() const;
};
