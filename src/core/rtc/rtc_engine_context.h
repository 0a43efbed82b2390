#pragma once

#include <QString>

#include "core/rtc/rtc_enums.h"

// What an engine is initialized with.
struct RtcEngineContext {
    QString appId;
    Rtc::ChannelProfileType channelProfile = Rtc::ChannelProfileType::channelProfileCommunication;

    bool operator==(const RtcEngineContext&) const = default;
};
