#pragma once

#include <QString>

#include "core/json.h"
#include "core/stories/story_activity_user.h"

// One view of a story item, for its owner.
class StoryViewEntry {
public:
    struct Fields {
        QString timeAgo{};
        StoryActivityUser user{};

        bool operator==(const Fields&) const = default;
    };

    StoryViewEntry() = default;
    explicit StoryViewEntry(Fields fields);

    // A "user" of the wrong JSON type throws JsonTypeError.
    static StoryViewEntry fromJson(const Json& json);

    const QString& timeAgo() const { return fields_.timeAgo; }
    const StoryActivityUser& user() const { return fields_.user; }
    const Fields& fields() const { return fields_; }

    bool operator==(const StoryViewEntry&) const = default;

private:
    Fields fields_;
};
