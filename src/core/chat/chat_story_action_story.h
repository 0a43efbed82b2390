/*
 * Groups author, media and text as one value inside ChatStoryAction. It owns all three parts, and
 * copyWith replaces a part as a whole, leaving the source object unchanged.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/chat/chat_story_action_author.h"
#include "core/chat/chat_story_action_media.h"
#include "core/json.h"

// The story that a message reacts or replies to.
class ChatStoryActionStory {
public:
    struct Fields {
        // Equality reaches into the author and media, so a difference in one of their raw fields
        // makes two stories unequal.
        ChatStoryActionAuthor author{};
        ChatStoryActionMedia media{};
        QString text{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<ChatStoryActionAuthor> author{};
        // To change one media field, first build the new media with its own copyWith and pass the
        // result here.
        std::optional<ChatStoryActionMedia> media{};
        std::optional<QString> text{};
    };

    ChatStoryActionStory() = default;
    explicit ChatStoryActionStory(Fields fields);

    static ChatStoryActionStory fromJson(const Json& json);
    ChatStoryActionStory copyWith(Changes changes) const;

    const ChatStoryActionAuthor& author() const { return fields_.author; }
    const ChatStoryActionMedia& media() const { return fields_.media; }
    const QString& text() const { return fields_.text; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatStoryActionStory&) const = default;

private:
    Fields fields_;
};
