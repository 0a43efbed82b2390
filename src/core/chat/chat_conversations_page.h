#pragma once

#include <QList>
#include <optional>

#include "core/chat/chat_conversation_summary.h"
#include "core/json.h"

// One page of the conversation list.
class ChatConversationsPage {
public:
    struct Fields {
        QList<ChatConversationSummary> items{};
        std::optional<qint64> nextOffset{};
        bool hasMore = false;

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QList<ChatConversationSummary>> items{};
        std::optional<qint64> nextOffset{};
        std::optional<bool> hasMore{};
    };

    ChatConversationsPage() = default;
    explicit ChatConversationsPage(Fields fields);

    // Reads the reply's "data" object; "has_more" counts as a flag here ("1" is true).
    static ChatConversationsPage fromJson(const Json& data);
    ChatConversationsPage copyWith(Changes changes) const;

    const QList<ChatConversationSummary>& items() const { return fields_.items; }
    const std::optional<qint64>& nextOffset() const { return fields_.nextOffset; }
    bool hasMore() const { return fields_.hasMore; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatConversationsPage&) const = default;

private:
    Fields fields_;
};
