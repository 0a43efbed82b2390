/*
 * Builds the immutable-style record of one call from a signalling payload and derives changed
 * copies of it. fromJson flattens the payload, finds the other party's object, and reads each
 * field through key lists whose order depends on the call's direction. Values the payload lacks
 * become empty, none or the caller's fallback, so the queries at the end test for blank text
 * before a field is relied on.
 */
#include "core/chat/chat_call_session_seed.h"

#include "core/chat/chat_call_payload_reader.h"
#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatCallSessionSeed::ChatCallSessionSeed(Fields fields)
    : fields_(std::move(fields))
{
}

// Only the changes that are set are applied, to a copy, so this seed stays as it was. The
// direction is carried over unchanged, and `raw` is not brought into line with the other fields
// unless it is given as well.
ChatCallSessionSeed ChatCallSessionSeed::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.callId)
        next.callId = std::move(*changes.callId);
    if (changes.status)
        next.status = *changes.status;
    if (changes.isVideoCall)
        next.isVideoCall = *changes.isVideoCall;
    if (changes.conversationId)
        next.conversationId = std::move(*changes.conversationId);
    if (changes.remoteUserId)
        next.remoteUserId = std::move(*changes.remoteUserId);
    if (changes.remoteName)
        next.remoteName = std::move(*changes.remoteName);
    if (changes.remotePicture)
        next.remotePicture = std::move(*changes.remotePicture);
    if (changes.channelName)
        next.channelName = std::move(*changes.channelName);
    if (changes.rtcToken)
        next.rtcToken = std::move(*changes.rtcToken);
    if (changes.agoraAppId)
        next.agoraAppId = std::move(*changes.agoraAppId);
    if (changes.localAgoraUid)
        next.localAgoraUid = *changes.localAgoraUid;
    if (changes.remoteAgoraUid)
        next.remoteAgoraUid = *changes.remoteAgoraUid;
    if (changes.raw)
        next.raw = std::move(*changes.raw);
    return ChatCallSessionSeed(std::move(next));
}

namespace {

using Pick = ChatCallPayloadReader;

// Substrings of the server's status text, tested in this order; the first found decides.
ChatCallSignalStatus parseCallStatus(const Json& map, std::optional<ChatCallSignalStatus> fallbackStatus)
{
    // The order matters where one marker contains another: "pending" also contains "end", so
    // "pend" has to be tested first or a pending call would read as ended. "Call_Ended" is lowered
    // to "call_ended", misses the markers up to "pend" and matches "end".
    static constexpr std::pair<char16_t const*, ChatCallSignalStatus> markers[] = {
        {u"answer", ChatCallSignalStatus::answered}, {u"declin", ChatCallSignalStatus::declined},
        {u"reject", ChatCallSignalStatus::declined}, {u"cancel", ChatCallSignalStatus::canceled},
        {u"miss", ChatCallSignalStatus::missed},     {u"pend", ChatCallSignalStatus::pending},
        {u"end", ChatCallSignalStatus::ended},       {u"finish", ChatCallSignalStatus::ended},
        {u"ring", ChatCallSignalStatus::ringing},    {u"wait", ChatCallSignalStatus::pending},
        {u"timeout", ChatCallSignalStatus::timeout}, {u"fail", ChatCallSignalStatus::failed},
        {u"error", ChatCallSignalStatus::failed},
    };
    const QString status = Pick::pickString(map, {"status", "call_status", "state", "response"}).toLower();
    for (const auto& [marker, value] : markers) {
        if (status.contains(QStringView(marker)))
            return value;
    }
    // The flags count only when no marker matched, which includes a missing status text. A false
    // flag decides nothing and leads on to the next one.
    if (Pick::pickBool(map, {"answered"}))
        return ChatCallSignalStatus::answered;
    if (Pick::pickBool(map, {"declined"}))
        return ChatCallSignalStatus::declined;
    if (Pick::pickBool(map, {"is_missed_call", "missed"}))
        return ChatCallSignalStatus::missed;
    return fallbackStatus.value_or(ChatCallSignalStatus::unknown);
}

// The other party's value from its own object when there is one, else from the payload.
QString pickPartyString(const Json& party, std::initializer_list<std::string_view> partyKeys, const Json& map,
                        std::initializer_list<std::string_view> mapKeys)
{
    // A blank or "null" value in the party's object counts as empty here, so the payload is still
    // asked for it.
    QString value = Pick::pickString(party, partyKeys);
    return value.isEmpty() ? Pick::pickString(map, mapKeys) : value;
}

} // namespace

ChatCallSessionSeed ChatCallSessionSeed::fromJson(const Json& json, ChatCallDirection direction,
                                                  std::optional<ChatCallSignalStatus> fallbackStatus,
                                                  bool fallbackIsVideoCall)
{
    Json map = Pick::mergeCallMaps(json);
    // This refers into `map` or to the shared empty object, so `map` must be neither changed nor
    // moved while the fields are being read.
    const Json& party = Pick::pickNestedMap(map);
    const bool incoming = direction == ChatCallDirection::incoming;

    bool isVideoCall = Pick::pickBool(map, {"is_video_call", "video_call", "video"}, fallbackIsVideoCall);
    // The type text can only turn the flag on: {"video":false,"type":"video"} gives a video call.
    if (!isVideoCall)
        isVideoCall = Pick::pickString(map, {"type", "call_type"}).toLower() == u"video";
    QString conversationId = Pick::pickString(map, {"conversation_id"});

    // The direction decides which side is remote. Without a party object,
    // {"from_user_id":"5","to_user_id":"9"} gives "5" for an incoming call and "9" for an outgoing
    // one.
    QString remoteUserId = incoming
        ? pickPartyString(party, {"user_id", "id"}, map, {"from_user_id", "caller_id", "user_id", "id"})
        : pickPartyString(party, {"user_id", "id"}, map, {"to_user_id", "recipient_user_id", "user_id", "id"});
    // The named list keeps its backing array alive for both branches below.
    const std::initializer_list<std::string_view> partyNameKeys = {"user_fullname", "user_full_name", "full_name", "name", "user_name"};
    QString remoteName = incoming
        ? pickPartyString(party, partyNameKeys, map,
                          {"caller_name", "user_fullname", "user_full_name", "full_name", "name", "user_name",
                           "user_firstname"})
        : pickPartyString(party, partyNameKeys, map,
                          {"recipient_name", "callee_name", "user_fullname", "user_full_name", "full_name", "name",
                           "user_name"});
    QString remotePicture = incoming
        ? pickPartyString(party, {"user_picture", "picture", "avatar"}, map,
                          {"caller_picture", "user_picture", "picture", "avatar"})
        : pickPartyString(party, {"user_picture", "picture", "avatar"}, map,
                          {"recipient_picture", "callee_picture", "user_picture", "picture", "avatar"});

    // "call_id" goes before the general "id". The party objects are not among the merged wrappers,
    // so {"call_id":"8","user":{"id":"5"}} keeps 8 as the call and 5 as the user. A missing
    // conversation is stored as none rather than as empty text.
    Fields fields{
        .callId = Pick::pickString(map, {"call_id", "id"}),
        .direction = direction,
        .status = parseCallStatus(map, fallbackStatus),
        .isVideoCall = isVideoCall,
        .conversationId = conversationId.isEmpty() ? std::nullopt : std::optional(std::move(conversationId)),
        .remoteUserId = std::move(remoteUserId),
        .remoteName = OneLineText::bounded(remoteName),
        .remotePicture = std::move(remotePicture),
        .channelName = Pick::pickString(map, {"channel", "channel_name", "channelId", "room"}),
        .rtcToken = Pick::pickString(map, {"rtc_token", "token", "agora_token", "access_token"}),
        .agoraAppId = Pick::pickString(map, {"agora_app_id", "agoraAppId", "app_id", "appId"}),
        .localAgoraUid = Pick::pickInt(map, {"uid", "local_uid", "localUid", "user_uid"}),
        .remoteAgoraUid = Pick::pickInt(map, {"remote_uid", "remoteUid", "peer_uid", "peerUid", "opponent_uid"}),
    };
    // `party` points into `map`: move the map only once nothing reads it any more.
    fields.raw = std::move(map);
    // `raw` now holds the merged map, not the payload as it was received.
    return ChatCallSessionSeed(std::move(fields));
}

// A blank name gives way to the user id, so a seed with no name and id "42" shows "42".
const QString& ChatCallSessionSeed::displayName() const
{
    return ChatJsonReader::nonBlankOr(fields_.remoteName, fields_.remoteUserId);
}

// Channel, token and app id are all required; the local uid is not tested, so a true result does
// not mean that one was given.
bool ChatCallSessionSeed::hasRtcConnectionInfo() const
{
    return !ChatJsonReader::isBlank(fields_.channelName) && !ChatJsonReader::isBlank(fields_.rtcToken)
        && !ChatJsonReader::isBlank(fields_.agoraAppId);
}
