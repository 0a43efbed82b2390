/*
 * Models an open conversation as one value: who it is with, what the member may do in it, and the
 * messages loaded so far. It comes from the server's JSON or, before anything is saved, from a
 * contact, and copyWith then produces each updated state. The query methods derive their answers
 * from the stored fields on every call, so there is no cached result to refresh.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/chat/chat_contact.h"
#include "core/chat/chat_message.h"
#include "core/chat/chat_message_list.h"
#include "core/chat/chat_social_link.h"
#include "core/json.h"

// The open conversation with its loaded messages; a draft has no conversation id yet.
class ChatConversationDetails {
public:
    // The builders name these members in designated initializers, so moving one here means moving
    // it there as well.
    struct Fields {
        // Blank means the conversation is a draft; isDraft looks at nothing else.
        QString conversationId{};
        QString name{};
        QString picture{};
        bool multipleRecipients = false;
        QString userId{};
        QString userName{};
        QString profileUrl{};
        QString about{};
        QList<ChatSocialLink> socialLinks{};
        QString time{};
        QString timeAgo{};
        // The count the server reports, which need not equal the number of entries in messages.
        qint64 messagesCount = 0;
        bool hasMore = false;
        bool isPinned = false;
        bool isMuted = false;
        bool isArchived = false;
        // Stored side by side with the two flags below and not computed from them, so whoever
        // changes one must keep the others in step.
        bool isBlocked = false;
        bool blockedByMe = false;
        bool blockedMe = false;
        // False by default, so an empty details object does not allow sending until a builder says
        // otherwise.
        bool canSendMessages = false;
        bool userIsOnline = false;
        QString userLastSeen{};
        QString userLastSeenAgo{};
        ChatMessageList messages{};

        // Covers the messages as well, so details that differ only in their loaded messages are
        // unequal.
        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        // Holds just the parts that may change while a conversation stays the same one; a
        // different id or name needs a new object built from Fields.
        std::optional<QString> time{};
        std::optional<QString> timeAgo{};
        std::optional<qint64> messagesCount{};
        std::optional<bool> isPinned{};
        std::optional<bool> isArchived{};
        std::optional<bool> isBlocked{};
        std::optional<bool> blockedByMe{};
        std::optional<bool> blockedMe{};
        std::optional<bool> canSendMessages{};
        std::optional<bool> userIsOnline{};
        std::optional<QString> userLastSeen{};
        std::optional<QString> userLastSeenAgo{};
        std::optional<ChatMessageList> messages{};
    };

    // Yields a draft by isDraft's rule, with no presence and the label "Offline".
    ChatConversationDetails() = default;
    explicit ChatConversationDetails(Fields fields);

    static ChatConversationDetails fromJson(const Json& json);
    // Takes the changes by value, so a caller can move a long message list in instead of copying
    // it.
    ChatConversationDetails copyWith(Changes changes) const;

    // References returned here and below end with this object; do not keep one taken from a
    // temporary.
    const QString& conversationId() const { return fields_.conversationId; }
    const QString& name() const { return fields_.name; }
    const QString& picture() const { return fields_.picture; }
    bool multipleRecipients() const { return fields_.multipleRecipients; }
    const QString& userId() const { return fields_.userId; }
    const QString& userName() const { return fields_.userName; }
    const QString& profileUrl() const { return fields_.profileUrl; }
    const QString& about() const { return fields_.about; }
    const QList<ChatSocialLink>& socialLinks() const { return fields_.socialLinks; }
    const QString& time() const { return fields_.time; }
    const QString& timeAgo() const { return fields_.timeAgo; }
    qint64 messagesCount() const { return fields_.messagesCount; }
    bool hasMore() const { return fields_.hasMore; }
    bool isPinned() const { return fields_.isPinned; }
    bool isMuted() const { return fields_.isMuted; }
    bool isArchived() const { return fields_.isArchived; }
    bool isBlocked() const { return fields_.isBlocked; }
    bool blockedByMe() const { return fields_.blockedByMe; }
    bool blockedMe() const { return fields_.blockedMe; }
    bool canSendMessages() const { return fields_.canSendMessages; }
    bool userIsOnline() const { return fields_.userIsOnline; }
    const QString& userLastSeen() const { return fields_.userLastSeen; }
    const QString& userLastSeenAgo() const { return fields_.userLastSeenAgo; }
    const ChatMessageList& messages() const { return fields_.messages; }
    const Fields& fields() const { return fields_; }

    // An unsaved conversation with a contact, before its first message.
    static ChatConversationDetails draftFromContact(const ChatContact& contact);

    bool isDraft() const;
    // Never empty: when no other text applies it falls back to "Offline".
    QString presenceLabel() const;
    // Tells whether presence makes sense here at all, not whether the user is online.
    bool hasPresence() const;
    bool showOnlineIndicator() const;

    bool operator==(const ChatConversationDetails&) const = default;

private:
    Fields fields_;
};
