#pragma once

#include <QString>

#include <chrono>
#include <optional>

#include "core/chat/chat_call_phase.h"

class ChatCallController;

// What the call screen shows of one call, read from its controller at every change.
struct CallScreenProps {
    QString displayName;
    // The signed-in member, whose own preview box this is.
    QString viewerName;
    QString remotePicture;
    bool isVideoCall = false;
    ChatCallPhase phase = ChatCallPhase::incomingRinging;
    std::optional<QString> errorMessage;
    bool localAudioMuted = false;
    bool localVideoMuted = false;
    bool remoteJoined = false;
    std::optional<qint64> remoteUid;
    std::chrono::seconds callDuration{0};
    bool joinedChannel = false;
    bool isScreenSharing = false;
    bool screenShareBusy = false;
    std::optional<QString> screenShareSourceName;
    // An engine is held: the video views can show something.
    bool hasEngine = false;
    QString channelName;

    static CallScreenProps from(const ChatCallController& controller);
    bool operator==(const CallScreenProps&) const = default;
};
