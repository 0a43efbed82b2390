/*
 * Carries each message to the handler registered under its channel name by queuing deliver() on
 * this object's thread. The handler is looked up at delivery, so one set after send() still gets
 * the message.
 */
#include "core/platform/in_process_channel_messenger.h"

#include <memory>
#include <utility>

InProcessChannelMessenger::InProcessChannelMessenger(QObject* parent) : QObject(parent) {}

void InProcessChannelMessenger::send(const QString& channel, const QByteArray& message, ReplyCallback reply)
{
    QMetaObject::invokeMethod(
        this, [this, channel, message, reply = std::move(reply)]() mutable { deliver(channel, message, std::move(reply)); },
        Qt::QueuedConnection);
}

void InProcessChannelMessenger::setMessageHandler(const QString& channel, MessageHandler handler)
{
    if (handler)
        handlers_.insert(channel, std::move(handler));
    else
        handlers_.remove(channel);
}

bool InProcessChannelMessenger::hasMessageHandler(const QString& channel) const { return handlers_.contains(channel); }

void InProcessChannelMessenger::deliver(const QString& channel, const QByteArray& message, ReplyCallback reply) const
{
    // A handler that answers twice must not resume the sender twice.
    auto pending = std::make_shared<ReplyCallback>(std::move(reply));
    // The exchange empties the shared callback before calling it, so even a second answer made
    // from inside it finds nothing.
    ReplyCallback replyOnce = [pending](std::optional<QByteArray> bytes) {
        if (ReplyCallback callback = std::exchange(*pending, nullptr))
            callback(std::move(bytes));
    };
    // A copy, so that a handler may replace itself while it runs.
    const MessageHandler handler = handlers_.value(channel);
    // Without a handler the sender gets nullopt instead of waiting forever.
    if (!handler) {
        replyOnce(std::nullopt);
        return;
    }
    handler(message, std::move(replyOnce));
}
