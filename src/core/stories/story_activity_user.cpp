/*
 * Reads the names and photo of a viewer or reactor from JSON and picks the name to show.
 */
#include "core/stories/story_activity_user.h"

#include "core/stories/story_json_reader.h"
#include "core/one_line_text.h"

StoryActivityUser::StoryActivityUser(Fields fields)
    : fields_(std::move(fields))
{
}

StoryActivityUser StoryActivityUser::fromJson(const Json& json)
{
    using Read = StoryJsonReader;
    return StoryActivityUser({
        .userName = OneLineText::readOrEmpty(json, "user_name"),
        .userFullname = OneLineText::readOrEmpty(json, "user_fullname"),
        .photo = Read::text(json, "photo"),
        .rawDisplayName = OneLineText::readOrEmpty(json, "display_name"),
    });
}

QString StoryActivityUser::displayName() const
{
    // The order is the preference: with a blank display name, full name "Ann Lee" and user name
    // "ann", the result is "Ann Lee".
    for (const QString* candidate : {&fields_.rawDisplayName, &fields_.userFullname, &fields_.userName}) {
        if (!ChatJsonReader::isBlank(*candidate))
            return *candidate;
    }
    return QStringLiteral("User");
}
