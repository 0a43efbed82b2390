#include "core/stories/story_author.h"

#include "core/stories/story_json_reader.h"

StoryAuthor::StoryAuthor(Fields fields)
    : fields_(std::move(fields))
{
}

StoryAuthor StoryAuthor::fromJson(const Json& json)
{
    using Read = StoryJsonReader;
    return StoryAuthor({
        .userId = Read::text(json, "user_id"),
        .userName = Read::text(json, "user_name"),
        .userFullname = Read::text(json, "user_fullname"),
        .name = Read::text(json, "name"),
        .photo = Read::text(json, "photo"),
        .rawDisplayName = Read::text(json, "display_name"),
    });
}

QString StoryAuthor::displayName() const
{
    for (const QString* candidate : {&fields_.rawDisplayName, &fields_.userFullname, &fields_.name}) {
        if (!ChatJsonReader::isBlank(*candidate))
            return *candidate;
    }
    return fields_.userName;
}
