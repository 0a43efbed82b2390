/*
 * Reads one page of messages together with presence details, and makes copies with some fields
 * replaced. fromJson takes the "data" object itself, not the envelope around it, and derives
 * hasMore from two inputs: the flag and the next offset.
 */
#include "core/chat/chat_messages_page.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatMessagesPage::ChatMessagesPage(Fields fields)
    : fields_(std::move(fields))
{
}

ChatMessagesPage ChatMessagesPage::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.messages)
        next.messages = std::move(*changes.messages);
    // hasMore is worked out from the offset only in fromJson, so a caller changing one here has to
    // pass the other as well if both should move.
    if (changes.nextOffset)
        next.nextOffset = *changes.nextOffset;
    if (changes.hasMore)
        next.hasMore = *changes.hasMore;
    if (changes.userIsOnline)
        next.userIsOnline = *changes.userIsOnline;
    if (changes.userLastSeen)
        next.userLastSeen = std::move(*changes.userLastSeen);
    if (changes.userLastSeenAgo)
        next.userLastSeenAgo = std::move(*changes.userLastSeenAgo);
    return ChatMessagesPage(std::move(next));
}

ChatMessagesPage ChatMessagesPage::fromJson(const Json& data)
{
    using Read = ChatJsonReader;
    std::optional<qint64> nextOffset = Read::optionalInteger(data, "next_offset");
    // The raw value is examined so that a string or number is not taken for true. An offset alone
    // also means more: with next_offset 50 and has_more false or missing, hasMore is true.
    const Json* hasMore = Read::find(data, "has_more");
    return ChatMessagesPage({
        .messages = Read::strictListOfObjects(data, "messages", &ChatMessage::fromJson),
        .nextOffset = nextOffset,
        .hasMore = (hasMore != nullptr && hasMore->is_boolean() && hasMore->get<bool>()) || nextOffset.has_value(),
        .userIsOnline = Read::flag(data, "user_is_online"),
        .userLastSeen = OneLineText::readOrEmpty(data, "user_last_seen"),
        .userLastSeenAgo = OneLineText::readOrEmpty(data, "user_last_seen_ago"),
    });
}
