/*
 * Builds a page of message changes from a server reply and makes edited copies of it. fromJson
 * steps into the envelope's "data" object, gathers the deleted ids itself and has
 * ChatMessage::fromJson read each entry of the two message lists. copyWith copies the current
 * fields and overwrites just those the caller supplied.
 */
#include "core/chat/chat_message_changes_page.h"

#include "core/chat/chat_json_reader.h"

ChatMessageChangesPage::ChatMessageChangesPage(Fields fields)
    : fields_(std::move(fields))
{
}

ChatMessageChangesPage ChatMessageChangesPage::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.nextCursor)
        next.nextCursor = *changes.nextCursor;
    if (changes.hasMore)
        next.hasMore = *changes.hasMore;
    if (changes.newMessages)
        next.newMessages = std::move(*changes.newMessages);
    if (changes.updatedMessages)
        next.updatedMessages = std::move(*changes.updatedMessages);
    if (changes.deletedMessageIds)
        next.deletedMessageIds = std::move(*changes.deletedMessageIds);
    return ChatMessageChangesPage(std::move(next));
}

ChatMessageChangesPage ChatMessageChangesPage::fromJson(const Json& envelope)
{
    using Read = ChatJsonReader;
    const Json& data = Read::strictObject(envelope, "data");
    QStringList deletedIds;
    const Json* deleted = Read::find(data, "deleted_message_ids");
    if (!Read::isMissing(deleted)) {
        // A missing list leaves deletedIds empty, but a present value of another type throws, so a
        // malformed reply is not mistaken for one without deletions.
        if (!deleted->is_array())
            throw ChatRecordTypeError::unexpected("deleted_message_ids", "list", *deleted);
        for (const Json& element : *deleted) {
            // An element that yields no text becomes an empty string and is dropped, as is an id
            // that trims to nothing, without failing the page.
            QString id = Read::trimmed(Read::textOf(&element).value_or(QString()));
            if (!id.isEmpty())
                deletedIds.append(std::move(id));
        }
    }
    return ChatMessageChangesPage({
        .nextCursor = Read::integer(data, "next_cursor"),
        .hasMore = Read::flag(data, "has_more"),
        .newMessages = Read::strictListOfObjects(data, "new_messages", &ChatMessage::fromJson),
        .updatedMessages = Read::strictListOfObjects(data, "updated_messages", &ChatMessage::fromJson),
        .deletedMessageIds = std::move(deletedIds),
    });
}
