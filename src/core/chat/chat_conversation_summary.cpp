/*
 * Builds rows of the conversation list and keeps their fields in a shared, constant block. Copying
 * a row copies a pointer, and copyWith makes a new block, so rows that share the old one do not
 * change. The preference reader also serves the conversation details, which keeps both views
 * agreeing on pinned, muted and archived.
 */
#include "core/chat/chat_conversation_summary.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatConversationSummary::ChatConversationSummary()
{
    // One empty block serves all default rows, so creating them allocates nothing after the first,
    // and fields_ is never null for the accessors.
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    fields_ = empty;
}

ChatConversationSummary::ChatConversationSummary(Fields fields)
    : fields_(std::make_shared<const Fields>(std::move(fields)))
{
}

ChatConversationSummary ChatConversationSummary::copyWith(Changes changes) const
{
    // A deep copy of the block, needed because the shared one is const and other rows may point to
    // it.
    Fields next = *fields_;
    if (changes.isPinned)
        next.isPinned = *changes.isPinned;
    if (changes.isArchived)
        next.isArchived = *changes.isArchived;
    return ChatConversationSummary(std::move(next));
}

ChatConversationSummary ChatConversationSummary::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    return ChatConversationSummary({
        .conversationId = Read::idText(json, "conversation_id"),
        .userId = Read::idText(json, "user_id"),
        .name = OneLineText::readOrEmpty(json, "name"),
        .picture = Read::textOrEmpty(json, "picture"),
        .multipleRecipients = Read::flag(json, "multiple_recipients"),
        .isChatbox = Read::flag(json, "is_chatbox"),
        .seen = Read::flag(json, "seen"),
        .time = OneLineText::readOrEmpty(json, "time"),
        .timeAgo = OneLineText::readOrEmpty(json, "time_ago"),
        .userIsOnline = Read::flag(json, "user_is_online"),
        .userLastSeenAgo = OneLineText::readOrEmpty(json, "user_last_seen_ago"),
        .isPinned = readPreferenceFlag(json, "is_pinned"),
        .isMuted = readPreferenceFlag(json, "is_muted"),
        .isArchived = readPreferenceFlag(json, "is_archived", "archived"),
        .lastMessage = Read::optionalObject(json, "last_message", &ChatMessageSnippet::fromJson),
    });
}

QString ChatConversationSummary::previewText() const
{
    return fields_->lastMessage ? fields_->lastMessage->previewText() : QStringLiteral("No messages yet");
}

bool ChatConversationSummary::readPreferenceFlag(const Json& json, std::string_view key, std::string_view secondKey)
{
    using Read = ChatJsonReader;
    const Json* value = Read::find(json, key);
    // The second key is a top-level alias only; inside "preferences" just the first key is looked
    // up.
    if (Read::isMissing(value) && !secondKey.empty())
        value = Read::find(json, secondKey);
    // The nested object is a last resort. With archived 1 and preferences.is_archived 0, the alias
    // is found first and the 0 is not read.
    if (Read::isMissing(value)) {
        const Json* preferences = Read::find(json, "preferences");
        // Checked before the lookup, so a "preferences" that is null or a list is skipped.
        if (preferences != nullptr && preferences->is_object())
            value = Read::find(*preferences, key);
    }
    // The pointer can still be null here when no place held the key, and readApiBool settles the
    // flag.
    return Read::readApiBool(value);
}
