/*
 * Builds one reaction record from JSON, taking the time from "time_ago", else "created_at_ago",
 * and leaving the nested user to StoryActivityUser.
 */
#include "core/stories/story_reaction_entry.h"

#include "core/stories/story_json_reader.h"

StoryReactionEntry::StoryReactionEntry(Fields fields)
    : fields_(std::move(fields))
{
}

StoryReactionEntry StoryReactionEntry::fromJson(const Json& json)
{
    return StoryReactionEntry({
        .reaction = StoryJsonReader::text(json, "reaction"),
        .timeAgo = StoryJsonReader::firstPresentText(json, "time_ago", "created_at_ago"),
        .user = StoryActivityUser::fromJson(ChatJsonReader::strictObject(json, "user")),
    });
}
