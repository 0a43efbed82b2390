#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

#include "core/chat/chat_api_client.h"
#include "core/chat/chat_contact.h"
#include "core/chat/chat_conversation_details.h"
#include "features/messenger/presentation/controllers/conversation_load_result.h"
#include "features/messenger/presentation/controllers/messenger_bootstrap_result.h"

// Loads the workspace's first data and opens a conversation (or a draft with a contact).
// Holds nothing but the workspace's chat client; failures reach the caller unchanged.
class ConversationDataController {
public:
    explicit ConversationDataController(ChatApiClient* apiClient);

    ChatApiClient* apiClient() const { return apiClient_; }

    // Conversations, contacts and calls, one after the other. Without a selection to keep (or
    // when none is given) the first conversation becomes the selection.
    QCoro::Task<MessengerBootstrapResult> loadWorkspaceBootstrap(std::optional<QString> selectedConversationId,
                                                                 std::optional<QString> selectedUserId,
                                                                 bool preserveSelection, QString searchText,
                                                                 QString token);
    QCoro::Task<ConversationLoadResult> loadConversation(QList<ChatContact> contacts,
                                                         std::optional<QString> conversationId, QString token,
                                                         std::optional<QString> userId);
    // A draft with the contact whose user id is exactly `userId`; none without a match.
    static std::optional<ChatConversationDetails> buildDraftConversation(const QList<ChatContact>& contacts,
                                                                         const std::optional<QString>& userId);

private:
    QPointer<ChatApiClient> apiClient_;
};
