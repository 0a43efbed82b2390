/*
 * Adds the host's error code and its JSON details, null when none are given, to the base class's
 * message; a catch of DesktopChannelException takes it too.
 */
#pragma once

#include <QString>

#include "core/json.h"
#include "core/platform/desktop_channel_exception.h"

// The host's error reply to a method call.
class DesktopPlatformException : public DesktopChannelException {
public:
    DesktopPlatformException(QString code, QString message, Json details = nullptr)
        : DesktopChannelException(std::move(message)), code_(std::move(code)), details_(std::move(details))
    {
    }
    const QString& code() const { return code_; }
    const Json& details() const { return details_; }

private:
    QString code_;
    Json details_;
};
