#pragma once

#include <QString>
#include <QCoroTask>

#include "core/json.h"

class DesktopChannelMessenger;

// The application's end of one named method channel to the host.
class DesktopMethodChannel {
public:
    // Without a messenger the channel uses the one installed at the time of each call.
    explicit DesktopMethodChannel(QString name, DesktopChannelMessenger* messenger = nullptr);

    const QString& name() const { return name_; }

    // Completes with the host's value (null for "no value"). Fails with
    // DesktopMissingHandlerException when nothing on the host answers the method (no messenger,
    // no handler for the channel, or the method is not implemented), with DesktopPlatformException
    // for the host's error reply, and with DesktopChannelException for a reply that does not decode.
    QCoro::Task<Json> invokeMethod(const QString& method, Json arguments = nullptr) const;

    // The host's messenger, installed once by the application's entry point.
    static void setDefaultMessenger(DesktopChannelMessenger* messenger);
    static DesktopChannelMessenger* defaultMessenger();

private:
    QString name_;
    DesktopChannelMessenger* messenger_;
};
