#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Carries encoded messages between the application and its host over named channels. Each side
// decodes what it receives into its own copy and keeps nothing of the other side.
// Everything happens on the UI thread.
class DesktopChannelMessenger {
public:
    // Called once with the encoded reply, or with no value when nothing handles the channel.
    using ReplyCallback = std::function<void(std::optional<QByteArray> reply)>;
    // Must call `reply` exactly once, at once or later.
    using MessageHandler = std::function<void(const QByteArray& message, ReplyCallback reply)>;

    virtual ~DesktopChannelMessenger() = default;

    virtual void send(const QString& channel, const QByteArray& message, ReplyCallback reply) = 0;
    // Replaces the channel's handler; an empty handler removes it.
    virtual void setMessageHandler(const QString& channel, MessageHandler handler) = 0;
};
