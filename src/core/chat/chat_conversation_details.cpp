/*
 * Builds the open conversation, either from the server's JSON or as a draft from a contact, and
 * answers the questions a chat header asks about presence. Both builders fill the same Fields, so
 * the presence methods work alike on saved and draft conversations. Later updates pass through
 * copyWith, which lays the given changes over a copy.
 */
#include "core/chat/chat_conversation_details.h"

#include "core/chat/chat_conversation_summary.h"
#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatConversationDetails::ChatConversationDetails(Fields fields)
    : fields_(std::move(fields))
{
}

// Identity, name, mute state and hasMore are not in Changes, so they carry over untouched. A copy
// of a draft is therefore still a draft.
ChatConversationDetails ChatConversationDetails::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.time)
        next.time = std::move(*changes.time);
    if (changes.timeAgo)
        next.timeAgo = std::move(*changes.timeAgo);
    // Independent of the message list: replacing messages does not adjust this count, so pass both
    // when both change.
    if (changes.messagesCount)
        next.messagesCount = *changes.messagesCount;
    if (changes.isPinned)
        next.isPinned = *changes.isPinned;
    if (changes.isArchived)
        next.isArchived = *changes.isArchived;
    // The block flags and canSendMessages are applied separately. Setting isBlocked here does not
    // switch sending off, unlike the fallback in fromJson.
    if (changes.isBlocked)
        next.isBlocked = *changes.isBlocked;
    if (changes.blockedByMe)
        next.blockedByMe = *changes.blockedByMe;
    if (changes.blockedMe)
        next.blockedMe = *changes.blockedMe;
    if (changes.canSendMessages)
        next.canSendMessages = *changes.canSendMessages;
    if (changes.userIsOnline)
        next.userIsOnline = *changes.userIsOnline;
    if (changes.userLastSeen)
        next.userLastSeen = std::move(*changes.userLastSeen);
    if (changes.userLastSeenAgo)
        next.userLastSeenAgo = std::move(*changes.userLastSeenAgo);
    if (changes.messages)
        next.messages = std::move(*changes.messages);
    return ChatConversationDetails(std::move(next));
}

ChatConversationDetails ChatConversationDetails::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    // Read ahead of the rest because it serves twice: as its own field and as the fallback for
    // canSendMessages.
    const bool isBlocked = Read::flag(json, "is_blocked");
    // A present key decides even when it is null; only a missing one falls back to the block.
    const Json* canSend = Read::find(json, "can_send_messages");
    // The biography key is tried only when "about" yields no text; with neither, the field ends up
    // as an empty string.
    std::optional<QString> about = Read::text(json, "about");
    if (!about)
        about = Read::text(json, "user_biography");
    // Example for sending: is_blocked true without can_send_messages gives false, but is_blocked
    // true with can_send_messages true gives true, since the present key wins.
    return ChatConversationDetails({
        .conversationId = Read::idText(json, "conversation_id"),
        .name = OneLineText::readOrEmpty(json, "name"),
        .picture = Read::textOrEmpty(json, "picture"),
        .multipleRecipients = Read::flag(json, "multiple_recipients"),
        .userId = Read::idText(json, "user_id"),
        .userName = OneLineText::readOrEmpty(json, "user_name"),
        .profileUrl = Read::textOrEmpty(json, "profile_url"),
        .about = about.value_or(QString()),
        .socialLinks = ChatSocialLink::readSocialLinks(Read::find(json, "social_links")),
        .time = OneLineText::readOrEmpty(json, "time"),
        .timeAgo = OneLineText::readOrEmpty(json, "time_ago"),
        .messagesCount = Read::integer(json, "messages_count"),
        .hasMore = Read::flag(json, "has_more"),
        .isPinned = ChatConversationSummary::readPreferenceFlag(json, "is_pinned"),
        .isMuted = ChatConversationSummary::readPreferenceFlag(json, "is_muted"),
        .isArchived = ChatConversationSummary::readPreferenceFlag(json, "is_archived", "archived"),
        .isBlocked = isBlocked,
        .blockedByMe = Read::flag(json, "blocked_by_me"),
        .blockedMe = Read::flag(json, "blocked_me"),
        .canSendMessages = canSend != nullptr ? Read::readApiBool(canSend) : !isBlocked,
        .userIsOnline = Read::flag(json, "user_is_online"),
        .userLastSeen = OneLineText::readOrEmpty(json, "user_last_seen"),
        .userLastSeenAgo = OneLineText::readOrEmpty(json, "user_last_seen_ago"),
        .messages = Read::strictListOfObjects(json, "messages", &ChatMessage::fromJson),
    });
}

// Fields not named here keep their defaults, so a draft starts with no messages, a count of 0, and
// neither pinned, muted nor archived.
ChatConversationDetails ChatConversationDetails::draftFromContact(const ChatContact& contact)
{
    // A contact carries no block flags, so they are derived from its permission to be messaged:
    // canSendMessages false yields isBlocked and blockedByMe true, with blockedMe left false.
    const bool blocked = !contact.canSendMessages();
    return ChatConversationDetails({
        .conversationId = QString(),
        .name = contact.displayName(),
        .picture = contact.userPicture(),
        .multipleRecipients = false,
        .userId = contact.userId(),
        .userName = contact.userName(),
        .profileUrl = contact.profileUrl(),
        .about = contact.about(),
        .socialLinks = contact.socialLinks(),
        .isBlocked = blocked,
        .blockedByMe = blocked,
        .canSendMessages = contact.canSendMessages(),
        .userIsOnline = contact.userIsOnline(),
        .userLastSeenAgo = contact.userLastSeenAgo(),
    });
}

bool ChatConversationDetails::isDraft() const
{
    // The id alone decides; a blank one, such as the empty string set by draftFromContact, marks a
    // draft.
    return ChatJsonReader::isBlank(fields_.conversationId);
}

// The order of the checks is the priority: group first, then online, then the relative last-seen
// text, then the plain one.
QString ChatConversationDetails::presenceLabel() const
{
    // Must precede the online check, or a group flagged online would be labelled "Online".
    if (fields_.multipleRecipients)
        return QStringLiteral("Group conversation");
    if (fields_.userIsOnline)
        return QStringLiteral("Online");
    // A stored " 5 min ago " is shown as "5 min ago"; if it is blank, the next check tries
    // userLastSeen.
    if (!ChatJsonReader::isBlank(fields_.userLastSeenAgo))
        return ChatJsonReader::trimmed(fields_.userLastSeenAgo);
    if (!ChatJsonReader::isBlank(fields_.userLastSeen))
        return ChatJsonReader::trimmed(fields_.userLastSeen);
    return QStringLiteral("Offline");
}

bool ChatConversationDetails::hasPresence() const
{
    // Presence needs a single, known person, so a group or a conversation without a user id has
    // none.
    return !fields_.multipleRecipients && !ChatJsonReader::isBlank(fields_.userId);
}

bool ChatConversationDetails::showOnlineIndicator() const
{
    // Stricter than presenceLabel, which can say "Online" even when the user id is blank.
    return hasPresence() && fields_.userIsOnline;
}
