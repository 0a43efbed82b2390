#pragma once

#include "dev_http_connection.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

// Accepts loopback connections and hands every parsed request to one handler.
class DevHttpListener : public QObject {
    Q_OBJECT
public:
    explicit DevHttpListener(DevHttpConnection::RequestHandler handler, QObject* parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const;
    bool isListening() const;
    QString errorString() const;
    void close();

private:
    QTcpServer server;
    DevHttpConnection::RequestHandler handler;
};
