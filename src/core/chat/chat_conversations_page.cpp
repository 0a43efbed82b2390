/*
 * Reads one page of the conversation list and the paging state that goes with it, in the same
 * shape as the contacts page.
 */
#include "core/chat/chat_conversations_page.h"

#include "core/chat/chat_json_reader.h"

ChatConversationsPage::ChatConversationsPage(Fields fields)
    : fields_(std::move(fields))
{
}

ChatConversationsPage ChatConversationsPage::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.items)
        next.items = std::move(*changes.items);
    // An offset can be replaced but not removed; for a last page, build from Fields.
    if (changes.nextOffset)
        next.nextOffset = *changes.nextOffset;
    if (changes.hasMore)
        next.hasMore = *changes.hasMore;
    return ChatConversationsPage(std::move(next));
}

ChatConversationsPage ChatConversationsPage::fromJson(const Json& data)
{
    using Read = ChatJsonReader;
    std::optional<qint64> nextOffset = Read::optionalInteger(data, "next_offset");
    // Any offset implies another page, even if has_more is false. Here has_more goes through the
    // general flag reader, unlike the contacts page, which accepts just a JSON true.
    return ChatConversationsPage({
        .items = Read::strictListOfObjects(data, "items", &ChatConversationSummary::fromJson),
        .nextOffset = nextOffset,
        .hasMore = Read::flag(data, "has_more") || nextOffset.has_value(),
    });
}
