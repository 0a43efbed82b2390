/*
 * Reads the author of a story group from JSON and picks the name to show.
 */
#include "core/stories/story_author.h"

#include "core/stories/story_json_reader.h"
#include "core/one_line_text.h"

StoryAuthor::StoryAuthor(Fields fields)
    : fields_(std::move(fields))
{
}

StoryAuthor StoryAuthor::fromJson(const Json& json)
{
    using Read = StoryJsonReader;
    return StoryAuthor({
        .userId = Read::text(json, "user_id"),
        .userName = OneLineText::readOrEmpty(json, "user_name"),
        .userFullname = OneLineText::readOrEmpty(json, "user_fullname"),
        .name = OneLineText::readOrEmpty(json, "name"),
        .photo = Read::text(json, "photo"),
        .rawDisplayName = OneLineText::readOrEmpty(json, "display_name"),
    });
}

QString StoryAuthor::displayName() const
{
    // With a blank display name and full name, a name of "Ann" is returned even when a user name
    // is present.
    for (const QString* candidate : {&fields_.rawDisplayName, &fields_.userFullname, &fields_.name}) {
        if (!ChatJsonReader::isBlank(*candidate))
            return *candidate;
    }
    // Returned without a blank check, so the result can be empty; StoryGroup::displayName then
    // moves on to the group's own name.
    return fields_.userName;
}
