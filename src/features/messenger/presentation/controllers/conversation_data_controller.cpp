/*
 * Fetches the workspace's opening data and single conversations through a chat client it does not
 * own. Each coroutine copies the guarded client pointer into its own frame and checks it before
 * every request, so the controller itself may go away during a wait. When the server returns no
 * conversation, a draft is built from the contacts passed in.
 */
#include "features/messenger/presentation/controllers/conversation_data_controller.h"

#include "core/chat/chat_json_reader.h"
#include "core/network/transport_exception.h"

namespace {

// The client is the workspace's; a load that outlives it stops instead of touching it.
ChatApiClient& require(const QPointer<ChatApiClient>& client)
{
    if (!client)
        throw TransportException(QStringLiteral("The chat client is gone."));
    return *client;
}

bool isNullOrEmpty(const std::optional<QString>& text)
{
    return !text || text->isEmpty();
}

} // namespace

ConversationDataController::ConversationDataController(ChatApiClient* apiClient)
    : apiClient_(apiClient)
{
}

QCoro::Task<MessengerBootstrapResult> ConversationDataController::loadWorkspaceBootstrap(
    std::optional<QString> selectedConversationId, std::optional<QString> selectedUserId, bool preserveSelection,
    QString searchText, QString token)
{
    const QPointer<ChatApiClient> client = apiClient_;
    // The three requests run in sequence and none is caught, so the first failure ends the whole
    // bootstrap without a partial result.
    ChatConversationsPage conversations =
        co_await require(client).fetchConversationsPage(searchText, token, std::nullopt);
    ChatContactsPage contacts = co_await require(client).fetchContacts(searchText, token, std::nullopt);
    QList<ChatCallHistoryItem> calls = co_await require(client).fetchCalls(token);

    // Clearing both ids first makes the next check treat the call as one without a selection.
    if (!preserveSelection) {
        selectedConversationId.reset();
        selectedUserId.reset();
    }
    // Either id alone counts as a selection, so a user id without a conversation id is kept and
    // not replaced by the first conversation. With an empty conversation list both ids stay as
    // they are.
    if (isNullOrEmpty(selectedConversationId) && isNullOrEmpty(selectedUserId) && !conversations.items().isEmpty()) {
        const ChatConversationSummary& first = conversations.items().first();
        selectedConversationId = first.conversationId();
        selectedUserId = first.userId();
    }
    co_return MessengerBootstrapResult{
        .conversations = conversations.items(),
        .nextOffset = conversations.nextOffset(),
        .hasMore = conversations.hasMore(),
        .contactsPage = std::move(contacts),
        .calls = std::move(calls),
        .selectedConversationId = std::move(selectedConversationId),
        .selectedUserId = std::move(selectedUserId),
    };
}

QCoro::Task<ConversationLoadResult> ConversationDataController::loadConversation(
    QList<ChatContact> contacts, std::optional<QString> conversationId, QString token, std::optional<QString> userId)
{
    const QPointer<ChatApiClient> client = apiClient_;
    std::optional<ChatConversationDetails> conversation =
        co_await require(client).fetchConversation(conversationId, token, userId);
    if (!conversation)
        conversation = buildDraftConversation(contacts, userId);
    // Neither a conversation nor a draft: the requested user id is still handed back, while the
    // message count stays unset, unlike the 0 of an empty conversation.
    if (!conversation)
        co_return ConversationLoadResult{.recipientUserId = std::move(userId)};
    // Both ids are taken from the conversation found, not from the arguments, so a load by user id
    // alone also learns the conversation id.
    ConversationLoadResult result{
        .conversationId = conversation->conversationId(),
        .recipientUserId = conversation->userId(),
        .loadedMessageCount = qint64(conversation->messages().size()),
        .hasMore = conversation->hasMore(),
    };
    // Moved in last, because the fields above are read from it.
    result.conversation = std::move(conversation);
    co_return result;
}

std::optional<ChatConversationDetails> ConversationDataController::buildDraftConversation(
    const QList<ChatContact>& contacts, const std::optional<QString>& userId)
{
    // Has to come before the loop, which dereferences userId.
    if (ChatJsonReader::isBlank(userId))
        return std::nullopt;
    for (const ChatContact& contact : contacts) {
        if (contact.userId() == *userId)
            return ChatConversationDetails::draftFromContact(contact);
    }
    return std::nullopt;
}
