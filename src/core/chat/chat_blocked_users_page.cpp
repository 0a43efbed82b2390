/*
 * Turns a JSON reply into a page of blocked users and derives changed copies of such a page.
 */
#include "core/chat/chat_blocked_users_page.h"

#include "core/chat/chat_json_reader.h"

ChatBlockedUsersPage::ChatBlockedUsersPage(Fields fields)
    : fields_(std::move(fields))
{
}

ChatBlockedUsersPage ChatBlockedUsersPage::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.items)
        next.items = std::move(*changes.items);
    // This can replace an offset but not clear it, since an empty optional means "keep": build the
    // page from Fields to drop one.
    if (changes.nextOffset)
        next.nextOffset = *changes.nextOffset;
    if (changes.hasMore)
        next.hasMore = *changes.hasMore;
    return ChatBlockedUsersPage(std::move(next));
}

ChatBlockedUsersPage ChatBlockedUsersPage::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    // An offset alone implies more: next_offset 50 with has_more false still gives hasMore true.
    std::optional<qint64> nextOffset = Read::optionalInteger(json, "next_offset");
    return ChatBlockedUsersPage({
        .items = Read::listOfObjects(json, "items", &ChatBlockedUser::fromJson),
        .nextOffset = nextOffset,
        .hasMore = Read::flag(json, "has_more") || nextOffset.has_value(),
    });
}
