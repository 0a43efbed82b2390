#pragma once

#include <QHash>
#include <QObject>

#include "core/platform/desktop_channel_messenger.h"

// The messenger of a host that runs the application in its own process. A message reaches its
// handler from the event loop, never inside send(), so neither side re-enters the other's code.
class InProcessChannelMessenger : public QObject, public DesktopChannelMessenger {
    Q_OBJECT
public:
    explicit InProcessChannelMessenger(QObject* parent = nullptr);

    void send(const QString& channel, const QByteArray& message, ReplyCallback reply) override;
    void setMessageHandler(const QString& channel, MessageHandler handler) override;
    bool hasMessageHandler(const QString& channel) const;

private:
    void deliver(const QString& channel, const QByteArray& message, ReplyCallback reply) const;

    QHash<QString, MessageHandler> handlers_;
};
