/*
 * Turns the bytes of one socket into HTTP requests and writes the answers back in order. Arriving
 * bytes gather in a buffer; processBuffer cuts one complete request off its front and hands it to
 * the handler, and awaitingResponse then holds the next one back until respond is called. Respond
 * resumes the loop, so requests already buffered get their turn without new socket data. Malformed
 * or oversized input is answered through the same respond path and ends the connection. Once
 * closed is set, no further request is taken and respond does nothing.
 */
#include "dev_http_connection.h"

#include <QDateTime>
#include <QUrl>

DevHttpConnection::DevHttpConnection(QTcpSocket* socket, RequestHandler handler, QObject* parent)
    : QObject(parent), socket(socket), handler(std::move(handler)) {
    // As a child of the connection, the socket is destroyed together with it.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &DevHttpConnection::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        closed = true;
        deleteLater();
    });
}

void DevHttpConnection::readAvailable() {
    if (!socket) return;
    buffer.append(socket->readAll());
    processBuffer();
}

void DevHttpConnection::processBuffer() {
    // A handler may call respond before it returns, and respond calls processBuffer again. The
    // flag makes that inner call return at once; the outer loop then finds awaitingResponse
    // cleared and takes the next request, so a run of buffered requests does not deepen the stack.
    if (processing) return;
    processing = true;
    while (!closed && !awaitingResponse) {
        DevServerRequest request;
        if (!takeRequest(request)) break;
        // Must be set before the handler runs, because respond ignores calls made while no request
        // is in flight.
        awaitingResponse = true;
        headInFlight = request.method == QLatin1String("HEAD");
        handler(this, std::move(request));
    }
    processing = false;
}

// Nothing is removed from the buffer until the whole request is there, so an incomplete one is
// parsed again from its first byte when more data arrives. False also follows a call to fail,
// which has then already answered and closed.
bool DevHttpConnection::takeRequest(DevServerRequest& request) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (buffer.size() > maxHeaderBytes) fail(431, "Request headers too large.");
        return false;
    }
    // The check above stops a header that never ends; this one catches an oversized header that
    // arrived complete.
    if (headerEnd > maxHeaderBytes) {
        fail(431, "Request headers too large.");
        return false;
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        fail(400, "Malformed request line.");
        return false;
    }
    request.method = QString::fromLatin1(requestLine.at(0)).toUpper();
    request.rawTarget = requestLine.at(1);
    const bool http10 = requestLine.at(2) == "HTTP/1.0";

    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty()) continue;
        // Only the first colon separates, so "Host: localhost:80" keeps "localhost:80" as its
        // value. Position 0 would mean an empty name.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            fail(400, "Malformed header line.");
            return false;
        }
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    const qsizetype bodyStart = headerEnd + 4;
    qsizetype consumed = 0;
    // Chunked framing takes precedence; Content-Length is not looked at then.
    if (request.header("transfer-encoding").toLower().contains("chunked")) {
        if (!decodeChunked(bodyStart, request.body, consumed)) return false;
    } else {
        const QByteArray lengthText = request.header("content-length");
        qint64 length = 0;
        if (!lengthText.isEmpty()) {
            bool ok = false;
            length = lengthText.toLongLong(&ok);
            if (!ok || length < 0) {
                fail(400, "Invalid Content-Length.");
                return false;
            }
        }
        if (length > maxBodyBytes) {
            fail(413, "Request body too large.");
            return false;
        }
        if (buffer.size() - bodyStart < length) return false;
        request.body = buffer.mid(bodyStart, length);
        consumed = bodyStart + length;
    }
    buffer.remove(0, consumed);

    const QByteArray connection = request.header("connection").toLower();
    // HTTP/1.0 closes unless the client asks for keep-alive; later 1.x versions stay open unless
    // it asks for close.
    closeAfterResponse = connection.contains("close") || (http10 && !connection.contains("keep-alive"));

    const qsizetype question = request.rawTarget.indexOf('?');
    // The query is split off before percent-decoding, so an encoded "%3F" in the path is not taken
    // for the separator.
    const QByteArray rawPath = question < 0 ? request.rawTarget : request.rawTarget.left(question);
    request.rawQuery = question < 0 ? QByteArray() : request.rawTarget.mid(question + 1);
    request.path = QUrl::fromPercentEncoding(rawPath);
    request.query = DevServerRequest::parseQuery(request.rawQuery);
    request.receivedAtMs = QDateTime::currentMSecsSinceEpoch();
    return true;
}

// Each chunk is a hexadecimal size line, the data and a CRLF. With start 0,
// "5\r\nhello\r\n0\r\n\r\n" moves pos to 3 for the data, to 10 for the next size line and to 13
// after it, and sets consumed to 15.
bool DevHttpConnection::decodeChunked(qsizetype start, QByteArray& body, qsizetype& consumed) const {
    qsizetype pos = start;
    body.clear();
    while (true) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
        if (lineEnd < 0) return false;
        QByteArray sizeText = buffer.mid(pos, lineEnd - pos);
        const qsizetype semicolon = sizeText.indexOf(';');
        if (semicolon >= 0) sizeText.truncate(semicolon);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || body.size() + size > maxBodyBytes) {
            const_cast<DevHttpConnection*>(this)->fail(400, "Invalid chunked body.");
            return false;
        }
        pos = lineEnd + 2;
        if (size == 0) {
            // Skip trailers up to the empty line.
            const qsizetype end = buffer.indexOf("\r\n", pos);
            if (end < 0) return false;
            // An empty line straight after the zero size means there are no trailers.
            if (end == pos) {
                consumed = pos + 2;
                return true;
            }
            const qsizetype trailersEnd = buffer.indexOf("\r\n\r\n", pos);
            if (trailersEnd < 0) return false;
            consumed = trailersEnd + 4;
            return true;
        }
        if (buffer.size() < pos + size + 2) return false;
        body.append(buffer.mid(pos, size));
        pos += size + 2;
    }
}

void DevHttpConnection::respond(const DevHttpResponse& response) {
    if (closed || !socket || !awaitingResponse) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty()) head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    head += closeAfterResponse ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    head += "\r\n";
    socket->write(head);
    // A HEAD answer still states the size of the body it leaves out.
    if (!headInFlight) socket->write(response.body);
    awaitingResponse = false;
    if (closeAfterResponse) {
        closed = true;
        // Qt sends pending writes before it disconnects, and the disconnected signal then deletes
        // this object.
        socket->disconnectFromHost();
        return;
    }
    processBuffer();
}

void DevHttpConnection::writeRaw(const QByteArray& bytes, bool closeAfter) {
    if (closed || !socket) return;
    socket->write(bytes);
    if (closeAfter) {
        closed = true;
        socket->disconnectFromHost();
    }
}

void DevHttpConnection::drop() {
    if (closed || !socket) return;
    closed = true;
    socket->abort();
    // Deferred deletion matters here: a handler may call drop while processBuffer is still running
    // further up the stack.
    deleteLater();
}

// Sets the flags itself because parsing can fail before any request is in flight, and respond
// would otherwise ignore the answer. The message goes into the JSON unescaped, so it must hold no
// quotes or backslashes. The buffer is emptied, so callers must return at once.
void DevHttpConnection::fail(int status, const QByteArray& message) {
    awaitingResponse = true;
    closeAfterResponse = true;
    // May be left over from an earlier HEAD request, which would suppress the error body.
    headInFlight = false;
    DevHttpResponse response;
    response.status = status;
    response.body = R"({"status":"error","message":")" + message + R"(","data":null})";
    buffer.clear();
    respond(response);
}

QByteArray DevHttpConnection::reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return status < 400 ? "OK" : "Error";
    }
}
