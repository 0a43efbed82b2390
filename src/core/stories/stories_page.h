#pragma once

#include <QList>

#include "core/json.h"
#include "core/stories/story_group.h"

// The stories the signed-in member may see, one group per author.
class StoriesPage {
public:
    struct Fields {
        QList<StoryGroup> groups{};
        bool hasMyStory = false;

        bool operator==(const Fields&) const = default;
    };

    StoriesPage() = default;
    explicit StoriesPage(Fields fields);

    // From the reply's "data": groups under "items", else "stories"; groups without items are left out.
    static StoriesPage fromJson(const Json& data);

    const QList<StoryGroup>& groups() const { return fields_.groups; }
    bool hasMyStory() const { return fields_.hasMyStory; }
    const Fields& fields() const { return fields_; }

    bool operator==(const StoriesPage&) const = default;

private:
    Fields fields_;
};
