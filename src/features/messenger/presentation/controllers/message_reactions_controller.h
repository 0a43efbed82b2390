#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include "core/chat/chat_api_client.h"
#include "core/chat/chat_message.h"
#include "core/chat/chat_reaction_type.h"

// Loads the reaction types and turns a tap on a reaction into server calls and the optimistic
// state shown before the server answers.
class MessageReactionsController {
public:
    explicit MessageReactionsController(ChatApiClient* apiClient);

    ChatApiClient* apiClient() const { return apiClient_; }

    QCoro::Task<QList<ChatReactionType>> loadReactionTypes(QString token);
    // Moving to another reaction first takes the old one back; tapping one's own reaction removes it.
    QCoro::Task<void> reactToMessage(ChatMessage message, ChatReactionType type, QString token);
    // The message as it looks once the tap on `reactionKey` has gone through.
    static ChatMessage buildNextReactionState(const ChatMessage& message, const QString& reactionKey);

private:
    QPointer<ChatApiClient> apiClient_;
};
