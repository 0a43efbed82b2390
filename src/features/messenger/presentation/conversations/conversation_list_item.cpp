/*
 * Turns a conversation or a contact into the same kind of row value, so the list can show either.
 * Fields a source does not set keep their defaults: a contact's row is not a group, unread or
 * pinned.
 */
#include "features/messenger/presentation/conversations/conversation_list_item.h"

#include "core/chat/chat_contact.h"
#include "core/chat/chat_conversation_summary.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "translations/app_translations.h"

ConversationListItem ConversationListItem::fromConversation(const ChatConversationSummary& conversation) {
    ConversationListItem item;
    item.key = QStringLiteral("c:") + conversation.conversationId();
    item.conversationId = conversation.conversationId();
    item.userId = conversation.userId();
    item.title = conversation.name();
    item.previewText = conversation.previewText();
    // The relative time is preferred; the plain time fills in when it is empty.
    item.timeLabel = conversation.timeAgo().isEmpty() ? conversation.time() : conversation.timeAgo();
    item.pictureUrl = conversation.picture();
    item.isOnline = conversation.userIsOnline();
    item.isGroup = conversation.multipleRecipients();
    item.isUnread = !conversation.seen();
    item.isPinned = conversation.isPinned();
    item.accentColor = messengerAccentFromSeed(conversation.name());
    return item;
}

ConversationListItem ConversationListItem::fromContact(const ChatContact& contact) {
    ConversationListItem item;
    const std::optional<QString>& conversationId = contact.conversationId();
    // An empty conversation id counts as none. User 7 without a conversation gets "u:7", with
    // conversation 42 "c:42"; the prefixes keep a user and a conversation with equal ids apart.
    item.key = conversationId && !conversationId->isEmpty() ? QStringLiteral("c:") + *conversationId
                                                             : QStringLiteral("u:") + contact.userId();
    item.conversationId = conversationId;
    item.userId = contact.userId();
    item.title = contact.displayName();
    // A contact has no last message, so the preview line says whether one can be written.
    item.previewText = AppTranslations::text(contact.canSendMessages() ? QStringLiteral("start_conversation")
                                                                       : QStringLiteral("messaging_unavailable"));
    item.timeLabel = contact.userLastSeenAgo();
    item.pictureUrl = contact.userPicture();
    item.isOnline = contact.userIsOnline();
    item.accentColor = messengerAccentFromSeed(item.title);
    return item;
}
