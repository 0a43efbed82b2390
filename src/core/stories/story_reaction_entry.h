#pragma once

#include <QString>

#include "core/json.h"
#include "core/stories/story_activity_user.h"

// One reaction to a story item, for its owner.
class StoryReactionEntry {
public:
    struct Fields {
        QString reaction{};
        QString timeAgo{};
        StoryActivityUser user{};

        bool operator==(const Fields&) const = default;
    };

    StoryReactionEntry() = default;
    explicit StoryReactionEntry(Fields fields);

    // A "user" of the wrong JSON type throws JsonTypeError.
    static StoryReactionEntry fromJson(const Json& json);

    // The reaction key.
    const QString& reaction() const { return fields_.reaction; }
    const QString& timeAgo() const { return fields_.timeAgo; }
    const StoryActivityUser& user() const { return fields_.user; }
    const Fields& fields() const { return fields_; }

    bool operator==(const StoryReactionEntry&) const = default;

private:
    Fields fields_;
};
