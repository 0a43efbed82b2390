#pragma once

#include <QString>

#include <functional>

#include "core/platform/desktop_method_call.h"
#include "core/platform/desktop_method_reply.h"

class DesktopChannelMessenger;

// The host's end of one named method channel: decodes each call, hands it to the handler and
// encodes the handler's reply. A call that does not decode is answered with the error "bad_message".
class HostMethodChannel {
public:
    using Reply = std::function<void(const DesktopMethodReply& reply)>;
    // Must call `reply` exactly once, at once or later, on the main thread.
    using MethodCallHandler = std::function<void(const DesktopMethodCall& call, Reply reply)>;

    HostMethodChannel(DesktopChannelMessenger& messenger, QString name);

    // The messenger keeps the handler for the rest of its life; this object may go.
    void setMethodCallHandler(MethodCallHandler handler);

private:
    DesktopChannelMessenger& messenger_;
    QString name_;
};
