/*
 * Connects one handler to a named channel of the messenger. Registering wraps the handler in a
 * callback that turns the incoming bytes into a method call and gives the handler a reply
 * function, which encodes the answer and passes it back to the messenger.
 */
#include "host_method_channel.h"

#include "core/platform/desktop_channel_exception.h"
#include "core/platform/desktop_channel_messenger.h"
#include "core/platform/desktop_method_codec.h"

HostMethodChannel::HostMethodChannel(DesktopChannelMessenger& messenger, QString name)
    : messenger_(messenger), name_(std::move(name))
{
}

void HostMethodChannel::setMethodCallHandler(MethodCallHandler handler)
{
    if (!handler) {
        messenger_.setMessageHandler(name_, nullptr);
        return;
    }
    // The lambda captures the handler and not `this`, which is what lets the registration outlive
    // this object.
    messenger_.setMessageHandler(
        name_, [handler = std::move(handler)](const QByteArray& message, DesktopChannelMessenger::ReplyCallback reply) {
            Reply replyWith = [reply = std::move(reply)](const DesktopMethodReply& methodReply) {
                if (reply)
                    reply(DesktopMethodCodec::encodeReply(methodReply));
            };
            DesktopMethodCall call;
            try {
                call = DesktopMethodCodec::decodeMethodCall(message);
            } catch (const DesktopChannelException& error) {
                replyWith(DesktopMethodReply::error(QStringLiteral("bad_message"), error.message()));
                return;
            }
            handler(call, std::move(replyWith));
        });
}
