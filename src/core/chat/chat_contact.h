/*
 * Describes a contact as a value with a profile, a presence state and, where one exists, the
 * conversation already held with them. Contacts come from JSON or from a filled Fields, and
 * updates go through Changes and copyWith, which return a new contact. The accessors hand out
 * references into the stored fields, so those live only as long as the contact.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/chat/chat_social_link.h"
#include "core/json.h"

// One contact of the signed-in member.
class ChatContact {
public:
    // Missing values default to the cautious side: offline, and not open to messages.
    struct Fields {
        QString userId{};
        QString userName{};
        QString userFullname{};
        QString userPicture{};
        QString profileUrl{};
        QString about{};
        QList<ChatSocialLink> socialLinks{};
        bool userIsOnline = false;
        QString userLastSeenAgo{};
        bool canSendMessages = false;
        // Empty when no conversation with this contact is known.
        std::optional<QString> conversationId{};

        // Member-wise, so a change in the last-seen text alone makes two contacts unequal.
        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        // Double state: an empty optional keeps the old text, while an optional holding "" blanks
        // it.
        std::optional<QString> userId{};
        std::optional<QString> userName{};
        std::optional<QString> userFullname{};
        std::optional<QString> userPicture{};
        std::optional<QString> profileUrl{};
        std::optional<QString> about{};
        std::optional<QList<ChatSocialLink>> socialLinks{};
        std::optional<bool> userIsOnline{};
        std::optional<QString> userLastSeenAgo{};
        std::optional<bool> canSendMessages{};
        std::optional<QString> conversationId{};
    };

    ChatContact() = default;
    explicit ChatContact(Fields fields);

    static ChatContact fromJson(const Json& json);
    ChatContact copyWith(Changes changes) const;

    const QString& userId() const { return fields_.userId; }
    const QString& userName() const { return fields_.userName; }
    const QString& userFullname() const { return fields_.userFullname; }
    const QString& userPicture() const { return fields_.userPicture; }
    const QString& profileUrl() const { return fields_.profileUrl; }
    const QString& about() const { return fields_.about; }
    const QList<ChatSocialLink>& socialLinks() const { return fields_.socialLinks; }
    bool userIsOnline() const { return fields_.userIsOnline; }
    const QString& userLastSeenAgo() const { return fields_.userLastSeenAgo; }
    bool canSendMessages() const { return fields_.canSendMessages; }
    const std::optional<QString>& conversationId() const { return fields_.conversationId; }
    const Fields& fields() const { return fields_; }

    // Returns a reference to one of the stored names, so copy it if it must outlive the contact.
    const QString& displayName() const;

    bool operator==(const ChatContact&) const = default;

private:
    Fields fields_;
};
