#pragma once

#include <QString>

// The channel an engine event belongs to, with the local member's engine user id in it.
struct RtcConnection {
    QString channelId;
    qint64 localUid = 0;

    bool operator==(const RtcConnection&) const = default;
};
