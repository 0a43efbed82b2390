#pragma once

#include "core/rtc/rtc_enums.h"

// What the local member publishes to the channel and what it receives from it.
struct ChannelMediaOptions {
    bool publishCameraTrack = false;
    bool publishMicrophoneTrack = true;
    bool publishScreenTrack = false;
    bool autoSubscribeAudio = true;
    bool autoSubscribeVideo = false;
    Rtc::ClientRoleType clientRoleType = Rtc::ClientRoleType::clientRoleBroadcaster;
    Rtc::ChannelProfileType channelProfile = Rtc::ChannelProfileType::channelProfileCommunication;

    bool operator==(const ChannelMediaOptions&) const = default;
};
