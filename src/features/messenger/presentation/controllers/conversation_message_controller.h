#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/chat/chat_message.h"

// The one rule by which message lists are combined, and the list edits around it. Every
// operation returns a new list; pass a list with std::move to let it be reused in place.
class ConversationMessageController {
public:
    // The union of both lists by message id, the incoming copy winning, in ascending numeric id
    // order (9 before 10). Ids that are not integer text go last, ordered by their text, so any
    // input gives one deterministic order. Near-linear when both lists are already in order.
    static QList<ChatMessage> mergeMessages(QList<ChatMessage> current, const QList<ChatMessage>& incoming);

    // Drops the messages whose id is one of `ids` (trimmed).
    static QList<ChatMessage> removeMessages(QList<ChatMessage> messages, const QStringList& ids);
    static QList<ChatMessage> removeMessage(QList<ChatMessage> messages, const QString& id);
    // Replaces every message with the same id; a message with a new id is not added.
    static QList<ChatMessage> replaceMessage(QList<ChatMessage> messages, const ChatMessage& message);
};
