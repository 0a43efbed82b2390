/*
 * Pairs a conversation id with the last message that came back, if there was one. The object is
 * filled once, by fromJson or from Fields, and is then only read; copyWith returns a separate
 * object.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/chat/chat_message.h"
#include "core/json.h"

// The server's answer to a sent message.
class ChatSendMessageResult {
public:
    struct Fields {
        QString conversationId{};
        // No value is different from a ChatMessage with default fields, also in comparisons.
        std::optional<ChatMessage> lastMessage{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> conversationId{};
        std::optional<ChatMessage> lastMessage{};
    };

    ChatSendMessageResult() = default;
    explicit ChatSendMessageResult(Fields fields);

    static ChatSendMessageResult fromJson(const Json& json);
    ChatSendMessageResult copyWith(Changes changes) const;

    const QString& conversationId() const { return fields_.conversationId; }
    const std::optional<ChatMessage>& lastMessage() const { return fields_.lastMessage; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatSendMessageResult&) const = default;

private:
    Fields fields_;
};
