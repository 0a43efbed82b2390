#pragma once

#include <QString>

#include "core/platform/desktop_channel_exception.h"

// Nothing on the host answers the method: the channel has no handler, or its handler does not
// implement the method.
class DesktopMissingHandlerException : public DesktopChannelException {
public:
    DesktopMissingHandlerException(QString channel, QString method)
        : DesktopChannelException(QStringLiteral("No handler for the method \"%1\" on the channel \"%2\".")
                                      .arg(method, channel)),
          channel_(std::move(channel)), method_(std::move(method))
    {
    }
    const QString& channel() const { return channel_; }
    const QString& method() const { return method_; }

private:
    QString channel_;
    QString method_;
};
