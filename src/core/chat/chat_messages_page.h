#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/chat/chat_message.h"
#include "core/json.h"

// One page of a conversation's messages, with the other member's presence.
class ChatMessagesPage {
public:
    struct Fields {
        QList<ChatMessage> messages{};
        std::optional<qint64> nextOffset{};
        bool hasMore = false;
        bool userIsOnline = false;
        QString userLastSeen{};
        QString userLastSeenAgo{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QList<ChatMessage>> messages{};
        std::optional<qint64> nextOffset{};
        std::optional<bool> hasMore{};
        std::optional<bool> userIsOnline{};
        std::optional<QString> userLastSeen{};
        std::optional<QString> userLastSeenAgo{};
    };

    ChatMessagesPage() = default;
    explicit ChatMessagesPage(Fields fields);

    // Reads the reply's "data" object; only a JSON true counts for "has_more".
    static ChatMessagesPage fromJson(const Json& data);
    ChatMessagesPage copyWith(Changes changes) const;

    const QList<ChatMessage>& messages() const { return fields_.messages; }
    const std::optional<qint64>& nextOffset() const { return fields_.nextOffset; }
    bool hasMore() const { return fields_.hasMore; }
    bool userIsOnline() const { return fields_.userIsOnline; }
    const QString& userLastSeen() const { return fields_.userLastSeen; }
    const QString& userLastSeenAgo() const { return fields_.userLastSeenAgo; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatMessagesPage&) const = default;

private:
    Fields fields_;
};
