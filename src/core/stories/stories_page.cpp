/*
 * Builds the stories page from a reply and keeps only the groups that have something to show.
 */
#include "core/stories/stories_page.h"

#include "core/stories/story_json_reader.h"

StoriesPage::StoriesPage(Fields fields)
    : fields_(std::move(fields))
{
}

StoriesPage StoriesPage::fromJson(const Json& data)
{
    using Read = StoryJsonReader;
    QList<StoryGroup> groups =
        ChatJsonReader::strictListOfObjects(data, Read::firstPresentKey(data, "items", "stories"), &StoryGroup::fromJson);
    groups.removeIf([](const StoryGroup& group) { return group.items().isEmpty(); });
    // The flag is read from its own field, so it can be true with no group left.
    return StoriesPage({.groups = std::move(groups), .hasMyStory = Read::flag(data, "has_my_story")});
}
