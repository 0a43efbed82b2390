/*
 * Reads the three names of a story's author and picks the one to show. fromJson keeps them apart,
 * and displayName chooses among them on each call, so a name changed through copyWith takes effect
 * at once.
 */
#include "core/chat/chat_story_action_author.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatStoryActionAuthor::ChatStoryActionAuthor(Fields fields)
    : fields_(std::move(fields))
{
}

ChatStoryActionAuthor ChatStoryActionAuthor::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.userName)
        next.userName = std::move(*changes.userName);
    if (changes.userFullname)
        next.userFullname = std::move(*changes.userFullname);
    if (changes.rawDisplayName)
        next.rawDisplayName = std::move(*changes.rawDisplayName);
    return ChatStoryActionAuthor(std::move(next));
}

ChatStoryActionAuthor ChatStoryActionAuthor::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    return ChatStoryActionAuthor({
        .userName = OneLineText::readOrEmpty(json, "user_name"),
        .userFullname = OneLineText::readOrEmpty(json, "user_fullname"),
        .rawDisplayName = OneLineText::readOrEmpty(json, "display_name"),
    });
}

QString ChatStoryActionAuthor::displayName() const
{
    // Pointers avoid copying the names while they are tried in order of preference. With a blank
    // display name, full name "Ann Lee" and user name "ann", the result is "Ann Lee".
    for (const QString* name : {&fields_.rawDisplayName, &fields_.userFullname, &fields_.userName}) {
        if (!ChatJsonReader::isBlank(*name))
            return *name;
    }
    return QStringLiteral("Story");
}
