/*
 * Reads one call-log entry from JSON and makes altered copies of it. Both routes complete a Fields
 * before constructing the item, and the other party is read by its own class from the nested
 * object.
 */
#include "core/chat/chat_call_history_item.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatCallHistoryItem::ChatCallHistoryItem(Fields fields)
    : fields_(std::move(fields))
{
}

ChatCallHistoryItem ChatCallHistoryItem::copyWith(Changes changes) const
{
    Fields next = fields_;
    // The outer test asks whether a value was given, not whether it is true: a given false still
    // overwrites a true.
    if (changes.isVideoCall)
        next.isVideoCall = *changes.isVideoCall;
    if (changes.isMissedCall)
        next.isMissedCall = *changes.isMissedCall;
    if (changes.isIncoming)
        next.isIncoming = *changes.isIncoming;
    if (changes.answered)
        next.answered = *changes.answered;
    if (changes.declined)
        next.declined = *changes.declined;
    if (changes.time)
        next.time = std::move(*changes.time);
    if (changes.timeAgo)
        next.timeAgo = std::move(*changes.timeAgo);
    // Replaced as a whole; to alter one name, build the new party with its own copyWith first.
    if (changes.counterparty)
        next.counterparty = std::move(*changes.counterparty);
    return ChatCallHistoryItem(std::move(next));
}

ChatCallHistoryItem ChatCallHistoryItem::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    // The direction is read from the key "is_ingoing", unlike the field's own name.
    return ChatCallHistoryItem({
        .isVideoCall = Read::flag(json, "is_video_call"),
        .isMissedCall = Read::flag(json, "is_missed_call"),
        .isIncoming = Read::flag(json, "is_ingoing"),
        .answered = Read::flag(json, "answered"),
        .declined = Read::flag(json, "declined"),
        .time = OneLineText::readOrEmpty(json, "time"),
        .timeAgo = OneLineText::readOrEmpty(json, "time_ago"),
        .counterparty = ChatCallCounterparty::fromJson(Read::strictObject(json, "counterparty")),
    });
}
