#pragma once

#include <QList>

#include "core/chat/chat_json_reader.h"
#include "core/json.h"
#include "core/stories/story_reaction_entry.h"
#include "core/stories/story_view_entry.h"

// Who viewed or reacted to one story item: one page from offset 0, never more.
template <typename Entry>
class StoryActivityPage {
public:
    explicit StoryActivityPage(QList<Entry> items = {})
        : items_(std::move(items))
    {
    }

    // From the reply's "data"; an "items" of the wrong JSON type throws JsonTypeError.
    static StoryActivityPage fromJson(const Json& data)
    {
        return StoryActivityPage(ChatJsonReader::strictListOfObjects(data, "items", &Entry::fromJson));
    }

    const QList<Entry>& items() const { return items_; }

    bool operator==(const StoryActivityPage&) const = default;

private:
    QList<Entry> items_;
};

using StoryViewersPage = StoryActivityPage<StoryViewEntry>;
using StoryReactionsPage = StoryActivityPage<StoryReactionEntry>;
