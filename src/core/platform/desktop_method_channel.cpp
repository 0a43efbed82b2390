#include "core/platform/desktop_method_channel.h"

#include <QCoreApplication>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

#include "core/platform/desktop_channel_messenger.h"
#include "core/platform/desktop_method_codec.h"
#include "core/platform/desktop_missing_handler_exception.h"
#include "core/platform/desktop_platform_exception.h"

namespace {

DesktopChannelMessenger* installedMessenger = nullptr;

// The reply of one message; the messenger may deliver it before or after the caller waits.
struct PendingReply {
    bool done = false;
    std::optional<QByteArray> bytes;
    std::coroutine_handle<> waiter;

    void complete(std::optional<QByteArray> reply)
    {
        if (done)
            return;
        done = true;
        bytes = std::move(reply);
        // Resumed from the event loop, not inside the messenger's callback: the waiting
        // coroutine may run on and end while that callback is still on the stack.
        if (std::coroutine_handle<> handle = std::exchange(waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
};

struct PendingReplyAwaiter {
    std::shared_ptr<PendingReply> pending;

    bool await_ready() const noexcept { return pending->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { pending->waiter = handle; }
    std::optional<QByteArray> await_resume() { return std::move(pending->bytes); }
};

// Takes everything by value: the channel object may be gone before the reply comes.
QCoro::Task<Json> invoke(DesktopChannelMessenger* messenger, QString channel, QString method, Json arguments)
{
    if (messenger == nullptr)
        throw DesktopMissingHandlerException(channel, method);
    const QByteArray message = DesktopMethodCodec::encodeMethodCall(DesktopMethodCall{method, std::move(arguments)});
    auto pending = std::make_shared<PendingReply>();
    messenger->send(channel, message,
                    [pending](std::optional<QByteArray> reply) { pending->complete(std::move(reply)); });
    // A named awaiter: gcc 12 destroys a temporary one before await_resume reads it.
    PendingReplyAwaiter awaiter{pending};
    const std::optional<QByteArray> bytes = co_await awaiter;
    if (!bytes)
        throw DesktopMissingHandlerException(channel, method);

    DesktopMethodReply reply = DesktopMethodCodec::decodeReply(*bytes);
    switch (reply.kind) {
    case DesktopMethodReply::Kind::success:
        co_return std::move(reply.value);
    case DesktopMethodReply::Kind::error:
        throw DesktopPlatformException(reply.errorCode, reply.errorMessage, std::move(reply.errorDetails));
    case DesktopMethodReply::Kind::notImplemented:
        break;
    }
    throw DesktopMissingHandlerException(channel, method);
}

}  // namespace

DesktopMethodChannel::DesktopMethodChannel(QString name, DesktopChannelMessenger* messenger)
    : name_(std::move(name)), messenger_(messenger)
{
}

QCoro::Task<Json> DesktopMethodChannel::invokeMethod(const QString& method, Json arguments) const
{
    return invoke(messenger_ ? messenger_ : installedMessenger, name_, method, std::move(arguments));
}

void DesktopMethodChannel::setDefaultMessenger(DesktopChannelMessenger* messenger) { installedMessenger = messenger; }

DesktopChannelMessenger* DesktopMethodChannel::defaultMessenger() { return installedMessenger; }
