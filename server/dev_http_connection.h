#pragma once

#include "dev_http_response.h"
#include "dev_server_request.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <functional>

// One client connection: reads HTTP/1.1 requests one at a time and lets the owner answer each
// one now, later or never (dropping the connection).
class DevHttpConnection : public QObject {
    Q_OBJECT
public:
    using RequestHandler = std::function<void(DevHttpConnection*, DevServerRequest)>;

    static constexpr qsizetype maxHeaderBytes = 64 * 1024;
    static constexpr qsizetype maxBodyBytes = 128 * 1024 * 1024;

    DevHttpConnection(QTcpSocket* socket, RequestHandler handler, QObject* parent = nullptr);

    // Answers the request in flight; the next buffered request is read afterwards.
    void respond(const DevHttpResponse& response);
    // Closes the connection without answering.
    void drop();
    // Writes bytes as they are, for faults that break what HTTP promises; the request stays in
    // flight. `closeAfter` ends the connection once they are sent.
    void writeRaw(const QByteArray& bytes, bool closeAfter = false);
    bool isOpen() const { return !closed && socket; }

private:
    void readAvailable();
    void processBuffer();
    // Parses one complete request from the buffer; false when more bytes are needed.
    bool takeRequest(DevServerRequest& request);
    bool decodeChunked(qsizetype start, QByteArray& body, qsizetype& consumed) const;
    void fail(int status, const QByteArray& message);
    static QByteArray reasonPhrase(int status);

    QPointer<QTcpSocket> socket;
    RequestHandler handler;
    QByteArray buffer;
    bool awaitingResponse = false;
    bool processing = false;
    bool closeAfterResponse = false;
    bool closed = false;
    bool headInFlight = false;   // a HEAD gets the headers of the GET and no body
};
