#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/chat/chat_message.h"
#include "core/chat/chat_message_list.h"

// The one rule by which message lists are combined, and the list edits around it. Every
// operation returns a new list. On a list that is already in order (as every merge leaves it)
// a merge, a removal or a replacement finds its messages by id and copies only the blocks it
// changes, so it costs by the messages given, not by the messages loaded.
class ConversationMessageController {
public:
    // The union of both lists by message id, the incoming copy winning, in ascending numeric id
    // order (9 before 10). Ids that are not integer text go last, ordered by their text, so any
    // input gives one deterministic order.
    static ChatMessageList mergeMessages(const ChatMessageList& current, const QList<ChatMessage>& incoming);
    static QList<ChatMessage> mergeMessages(const QList<ChatMessage>& current, const QList<ChatMessage>& incoming);

    // Drops the messages whose id is one of `ids` (trimmed).
    static ChatMessageList removeMessages(const ChatMessageList& messages, const QStringList& ids);
    static QList<ChatMessage> removeMessages(const QList<ChatMessage>& messages, const QStringList& ids);
    static ChatMessageList removeMessage(const ChatMessageList& messages, const QString& id);
    static QList<ChatMessage> removeMessage(const QList<ChatMessage>& messages, const QString& id);
    // Replaces every message with the same id; a message with a new id is not added.
    static ChatMessageList replaceMessage(const ChatMessageList& messages, const ChatMessage& message);
    static QList<ChatMessage> replaceMessage(const QList<ChatMessage>& messages, const ChatMessage& message);
};
