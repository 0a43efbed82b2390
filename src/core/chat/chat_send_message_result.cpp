/*
 * Turns the reply to a sent message into a value object, leaving the message itself to
 * ChatMessage::fromJson, and makes changed copies of it.
 */
#include "core/chat/chat_send_message_result.h"

#include "core/chat/chat_json_reader.h"

ChatSendMessageResult::ChatSendMessageResult(Fields fields)
    : fields_(std::move(fields))
{
}

ChatSendMessageResult ChatSendMessageResult::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.conversationId)
        next.conversationId = std::move(*changes.conversationId);
    // An empty optional means keep, so a stored message can be replaced here but not dropped.
    if (changes.lastMessage)
        next.lastMessage = std::move(*changes.lastMessage);
    return ChatSendMessageResult(std::move(next));
}

ChatSendMessageResult ChatSendMessageResult::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    return ChatSendMessageResult({
        .conversationId = Read::idText(json, "conversation_id"),
        .lastMessage = Read::optionalObject(json, "last_message", &ChatMessage::fromJson),
    });
}
