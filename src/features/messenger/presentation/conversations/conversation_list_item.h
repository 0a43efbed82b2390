#pragma once

#include <QColor>
#include <QString>

#include <optional>

class ChatContact;
class ChatConversationSummary;

// One row of the conversation list. The key is the selection identity: a contact that
// already has a conversation gets the same key as that conversation's row.
struct ConversationListItem {
    QString key;
    std::optional<QString> conversationId;
    QString userId;
    QString title;
    QString previewText;
    QString timeLabel;
    QString pictureUrl;
    bool isOnline = false;
    bool isGroup = false;
    bool isUnread = false;
    bool isPinned = false;
    QColor accentColor;

    static ConversationListItem fromConversation(const ChatConversationSummary& conversation);
    // Looks the preview text up in the current language.
    static ConversationListItem fromContact(const ChatContact& contact);

    bool operator==(const ConversationListItem&) const = default;
};
