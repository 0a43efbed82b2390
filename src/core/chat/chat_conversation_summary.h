#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string_view>

#include "core/chat/chat_message_snippet.h"
#include "core/json.h"

// One row of the conversation list.
class ChatConversationSummary {
public:
    struct Fields {
        QString conversationId{};
        QString userId{};
        QString name{};
        QString picture{};
        bool multipleRecipients = false;
        bool isChatbox = false;
        bool seen = false;
        QString time{};
        QString timeAgo{};
        bool userIsOnline = false;
        QString userLastSeenAgo{};
        bool isPinned = false;
        bool isMuted = false;
        bool isArchived = false;
        std::optional<ChatMessageSnippet> lastMessage{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<bool> isPinned{};
        std::optional<bool> isArchived{};
    };

    ChatConversationSummary();
    explicit ChatConversationSummary(Fields fields);
    // Copies share the fields. No move operations: a moved-from row still reads as its value.
    ChatConversationSummary(const ChatConversationSummary&) = default;
    ChatConversationSummary& operator=(const ChatConversationSummary&) = default;

    static ChatConversationSummary fromJson(const Json& json);
    ChatConversationSummary copyWith(Changes changes) const;

    const QString& conversationId() const { return fields_->conversationId; }
    const QString& userId() const { return fields_->userId; }
    const QString& name() const { return fields_->name; }
    const QString& picture() const { return fields_->picture; }
    bool multipleRecipients() const { return fields_->multipleRecipients; }
    bool isChatbox() const { return fields_->isChatbox; }
    bool seen() const { return fields_->seen; }
    const QString& time() const { return fields_->time; }
    const QString& timeAgo() const { return fields_->timeAgo; }
    bool userIsOnline() const { return fields_->userIsOnline; }
    const QString& userLastSeenAgo() const { return fields_->userLastSeenAgo; }
    bool isPinned() const { return fields_->isPinned; }
    bool isMuted() const { return fields_->isMuted; }
    bool isArchived() const { return fields_->isArchived; }
    const std::optional<ChatMessageSnippet>& lastMessage() const { return fields_->lastMessage; }
    const Fields& fields() const { return *fields_; }

    QString previewText() const;

    // A conversation preference ("is_pinned", ...): the key, else the second key when given,
    // else the same key inside "preferences", read as a flag.
    static bool readPreferenceFlag(const Json& json, std::string_view key, std::string_view secondKey = {});

    bool operator==(const ChatConversationSummary& other) const
    {
        return fields_ == other.fields_ || *fields_ == *other.fields_;
    }

private:
    // Shared: a poll copies every row while it merges, sorts and shows the list.
    std::shared_ptr<const Fields> fields_;
};
