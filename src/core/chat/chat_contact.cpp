/*
 * Builds contacts from JSON and derives changed copies of them. Parsing goes through the shared
 * readers, with names and the last-seen text read as one-line text, while copyWith overlays the
 * given changes on a copy of the current fields. Both end in the Fields constructor, so a contact
 * is complete once it exists.
 */
#include "core/chat/chat_contact.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatContact::ChatContact(Fields fields)
    : fields_(std::move(fields))
{
}

ChatContact ChatContact::copyWith(Changes changes) const
{
    // Work on a copy, so the contact this is called on stays as it was.
    Fields next = fields_;
    if (changes.userId)
        next.userId = std::move(*changes.userId);
    if (changes.userName)
        next.userName = std::move(*changes.userName);
    if (changes.userFullname)
        next.userFullname = std::move(*changes.userFullname);
    if (changes.userPicture)
        next.userPicture = std::move(*changes.userPicture);
    if (changes.profileUrl)
        next.profileUrl = std::move(*changes.profileUrl);
    if (changes.about)
        next.about = std::move(*changes.about);
    if (changes.socialLinks)
        next.socialLinks = std::move(*changes.socialLinks);
    // The test asks whether a value was given, not whether it is true, so an explicit false does
    // set the contact offline.
    if (changes.userIsOnline)
        next.userIsOnline = *changes.userIsOnline;
    if (changes.userLastSeenAgo)
        next.userLastSeenAgo = std::move(*changes.userLastSeenAgo);
    if (changes.canSendMessages)
        next.canSendMessages = *changes.canSendMessages;
    // Sets or replaces the id but cannot clear it, because an empty optional in Changes means
    // "keep".
    if (changes.conversationId)
        next.conversationId = std::move(*changes.conversationId);
    return ChatContact(std::move(next));
}

ChatContact ChatContact::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    // The entries must stay in the order Fields declares them, as C++ requires for designated
    // initializers.
    return ChatContact({
        .userId = Read::idText(json, "user_id"),
        .userName = OneLineText::readOrEmpty(json, "user_name"),
        .userFullname = OneLineText::readOrEmpty(json, "user_fullname"),
        .userPicture = Read::textOrEmpty(json, "user_picture"),
        .profileUrl = Read::textOrEmpty(json, "profile_url"),
        .about = Read::textOrEmpty(json, "about"),
        .socialLinks = ChatSocialLink::readSocialLinks(Read::find(json, "social_links")),
        .userIsOnline = Read::flag(json, "user_is_online"),
        .userLastSeenAgo = OneLineText::readOrEmpty(json, "user_last_seen_ago"),
        .canSendMessages = Read::flag(json, "can_send_messages"),
        .conversationId = Read::text(json, "conversation_id"),
    });
}

// Prefers the full name and falls back to the user name: a full name of "  " with user name "sam"
// shows "sam".
const QString& ChatContact::displayName() const
{
    return ChatJsonReader::nonBlankOr(fields_.userFullname, fields_.userName);
}
