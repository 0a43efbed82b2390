/*
 * Builds one view record from JSON, with "viewed_at_ago" standing in for an absent or null
 * "time_ago".
 */
#include "core/stories/story_view_entry.h"

#include "core/stories/story_json_reader.h"

StoryViewEntry::StoryViewEntry(Fields fields)
    : fields_(std::move(fields))
{
}

StoryViewEntry StoryViewEntry::fromJson(const Json& json)
{
    return StoryViewEntry({
        .timeAgo = StoryJsonReader::firstPresentText(json, "time_ago", "viewed_at_ago"),
        .user = StoryActivityUser::fromJson(ChatJsonReader::strictObject(json, "user")),
    });
}
