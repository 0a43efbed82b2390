/*
 * Reads one page of contacts together with the paging state needed to ask for the next one.
 */
#include "core/chat/chat_contacts_page.h"

#include "core/chat/chat_json_reader.h"

ChatContactsPage::ChatContactsPage(Fields fields)
    : fields_(std::move(fields))
{
}

ChatContactsPage ChatContactsPage::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.items)
        next.items = std::move(*changes.items);
    // Can move the offset but not clear it, since an empty optional means "keep".
    if (changes.nextOffset)
        next.nextOffset = *changes.nextOffset;
    if (changes.hasMore)
        next.hasMore = *changes.hasMore;
    return ChatContactsPage(std::move(next));
}

ChatContactsPage ChatContactsPage::fromJson(const Json& data)
{
    using Read = ChatJsonReader;
    std::optional<qint64> nextOffset = Read::optionalInteger(data, "next_offset");
    const Json* hasMore = Read::find(data, "has_more");
    // An offset alone is enough to report more: next_offset 40 with has_more false gives true, as
    // does offset 0. With no offset, a has_more of 1 gives false, because it is a number.
    return ChatContactsPage({
        .items = Read::strictListOfObjects(data, "items", &ChatContact::fromJson),
        .nextOffset = nextOffset,
        .hasMore = (hasMore != nullptr && hasMore->is_boolean() && hasMore->get<bool>()) || nextOffset.has_value(),
    });
}
