/*
 * Owns the TCP server and wraps each accepted socket in a connection object that carries a copy of
 * the shared handler.
 */
#include "dev_http_listener.h"

#include <QTcpSocket>

DevHttpListener::DevHttpListener(DevHttpConnection::RequestHandler handler, QObject* parent)
    : QObject(parent), handler(std::move(handler)) {
    connect(&server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting sockets, so the queue is drained. Each
        // connection deletes itself on disconnect.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            new DevHttpConnection(socket, this->handler, this);
        }
    });
}

bool DevHttpListener::listen(quint16 port) {
    // Loopback only: this server never faces a network.
    return server.listen(QHostAddress::LocalHost, port);
}

quint16 DevHttpListener::port() const { return server.serverPort(); }

bool DevHttpListener::isListening() const { return server.isListening(); }

QString DevHttpListener::errorString() const { return server.errorString(); }

void DevHttpListener::close() { server.close(); }
