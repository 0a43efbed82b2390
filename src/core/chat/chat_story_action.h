#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "core/chat/chat_story_action_story.h"
#include "core/json.h"

// A message's reaction or reply to a story.
class ChatStoryAction {
public:
    struct Fields {
        QString actionType{};
        std::optional<QString> reaction{};
        ChatStoryActionStory story{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> actionType{};
        std::optional<QString> reaction{};
        std::optional<ChatStoryActionStory> story{};
    };

    ChatStoryAction() = default;
    explicit ChatStoryAction(Fields fields);

    static ChatStoryAction fromJson(const Json& json);
    ChatStoryAction copyWith(Changes changes) const;

    const QString& actionType() const { return fields_.actionType; }
    const std::optional<QString>& reaction() const { return fields_.reaction; }
    const ChatStoryActionStory& story() const { return fields_.story; }
    const Fields& fields() const { return fields_; }

    bool isReaction() const;
    QString previewText(const QString& text) const;
    QString reactionEmoji() const;

    // The emoji shown for a reaction key; a thumbs up for keys it does not know.
    static QString emojiForReactionKey(QStringView key);

    // The story action a message object carries, nested or as flat keys; none when it carries none.
    static std::optional<ChatStoryAction> readChatStoryAction(const Json& message);

    bool operator==(const ChatStoryAction&) const = default;

private:
    static std::optional<QString> readStoryReactionValue(const Json& object);
    static bool hasStoryReference(const Json& message);
    static QString readStoryActionType(const Json& message);
    static Json readStoryActionStoryJson(const Json& message);

    Fields fields_;
};
