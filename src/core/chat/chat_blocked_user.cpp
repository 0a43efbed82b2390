/*
 * Reads a blocked user from a JSON object, derives changed copies, and picks the name to show,
 * with one fallback applied while reading and another in title().
 */
#include "core/chat/chat_blocked_user.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatBlockedUser::ChatBlockedUser(Fields fields)
    : fields_(std::move(fields))
{
}

ChatBlockedUser ChatBlockedUser::copyWith(Changes changes) const
{
    Fields next = fields_;
    // Only a missing value keeps the old one; an empty string given here overwrites it.
    if (changes.userId)
        next.userId = std::move(*changes.userId);
    if (changes.userName)
        next.userName = std::move(*changes.userName);
    if (changes.displayName)
        next.displayName = std::move(*changes.displayName);
    if (changes.userPicture)
        next.userPicture = std::move(*changes.userPicture);
    return ChatBlockedUser(std::move(next));
}

ChatBlockedUser ChatBlockedUser::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    QString displayName = OneLineText::readOrEmpty(json, "display_name");
    // With only a last name "Lee" the joined text is " Lee", and trimming drops the leading space.
    // With neither name the result is empty, which title() handles.
    if (Read::isBlank(displayName)) {
        displayName = Read::trimmed(OneLineText::readOrEmpty(json, "user_firstname") + u' '
                                    + OneLineText::readOrEmpty(json, "user_lastname"));
    }
    return ChatBlockedUser({
        .userId = Read::idText(json, "user_id"),
        .userName = OneLineText::readOrEmpty(json, "user_name"),
        .displayName = std::move(displayName),
        .userPicture = Read::textOrEmpty(json, "user_picture"),
    });
}

QString ChatBlockedUser::title() const
{
    // Both names can be blank, as in a default-constructed user, so a fixed text ends the chain.
    if (!ChatJsonReader::isBlank(fields_.displayName))
        return ChatJsonReader::trimmed(fields_.displayName);
    if (!ChatJsonReader::isBlank(fields_.userName))
        return fields_.userName;
    return QStringLiteral("Unknown user");
}
