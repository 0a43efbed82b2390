/*
 * Carries what is known about one call as a plain value: both ends of the call, its status, and
 * the channel details for joining it. A seed is built from Fields or from a signalling payload,
 * read through const accessors, and replaced rather than edited, since copyWith is const and there
 * are no setters. Fields holds the full state, while Changes names the parts a copy may replace.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/chat/chat_call_direction.h"
#include "core/chat/chat_call_signal_status.h"
#include "core/json.h"

// One call as the server's call signalling describes it.
class ChatCallSessionSeed {
public:
    struct Fields {
        QString callId{};
        ChatCallDirection direction = ChatCallDirection::incoming;
        ChatCallSignalStatus status = ChatCallSignalStatus::unknown;
        bool isVideoCall = false;
        // Optional, so a call with no conversation is told apart from one whose id is an empty
        // string.
        std::optional<QString> conversationId{};
        QString remoteUserId{};
        QString remoteName{};
        QString remotePicture{};
        QString channelName{};
        QString rtcToken{};
        QString agoraAppId{};
        // Optional for both ends, so a uid of 0 stays distinct from having no uid.
        std::optional<qint64> localAgoraUid{};
        std::optional<qint64> remoteAgoraUid{};
        // Starts as an empty object rather than JSON null, so key lookups work on a default seed.
        Json raw = Json::object();

        // Compares raw too: two seeds with equal parsed values but different payloads are unequal.
        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        // There is no entry for direction, so a copy cannot be asked to turn an incoming call into
        // an outgoing one.
        std::optional<QString> callId{};
        std::optional<ChatCallSignalStatus> status{};
        std::optional<bool> isVideoCall{};
        std::optional<QString> conversationId{};
        std::optional<QString> remoteUserId{};
        std::optional<QString> remoteName{};
        std::optional<QString> remotePicture{};
        std::optional<QString> channelName{};
        std::optional<QString> rtcToken{};
        std::optional<QString> agoraAppId{};
        std::optional<qint64> localAgoraUid{};
        std::optional<qint64> remoteAgoraUid{};
        std::optional<Json> raw{};
    };

    ChatCallSessionSeed() = default;
    explicit ChatCallSessionSeed(Fields fields);

    // The direction comes from the caller, never from the payload.
    static ChatCallSessionSeed fromJson(const Json& map, ChatCallDirection direction,
        std::optional<ChatCallSignalStatus> fallbackStatus = std::nullopt, bool fallbackIsVideoCall = false);
    ChatCallSessionSeed copyWith(Changes changes) const;

    // The reference getters point into this seed, so a caller must not keep the result longer than
    // the seed itself.
    const QString& callId() const { return fields_.callId; }
    ChatCallDirection direction() const { return fields_.direction; }
    ChatCallSignalStatus status() const { return fields_.status; }
    bool isVideoCall() const { return fields_.isVideoCall; }
    const std::optional<QString>& conversationId() const { return fields_.conversationId; }
    const QString& remoteUserId() const { return fields_.remoteUserId; }
    const QString& remoteName() const { return fields_.remoteName; }
    const QString& remotePicture() const { return fields_.remotePicture; }
    const QString& channelName() const { return fields_.channelName; }
    const QString& rtcToken() const { return fields_.rtcToken; }
    const QString& agoraAppId() const { return fields_.agoraAppId; }
    const std::optional<qint64>& localAgoraUid() const { return fields_.localAgoraUid; }
    const std::optional<qint64>& remoteAgoraUid() const { return fields_.remoteAgoraUid; }
    const Json& raw() const { return fields_.raw; }
    const Fields& fields() const { return fields_; }

    const QString& displayName() const;
    bool hasRtcConnectionInfo() const;

    bool operator==(const ChatCallSessionSeed&) const = default;

private:
    Fields fields_;
};
