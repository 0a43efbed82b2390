/*
 * Declares a value object whose state sits in one private Fields struct, readable through const
 * accessors and compared as a whole. A page is filled by fromJson or the Fields constructor, and
 * copyWith derives a new one from a Changes struct without touching the original.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/chat/chat_message.h"
#include "core/json.h"

// Messages that arrived, changed or went away since a cursor.
class ChatMessageChangesPage {
public:
    struct Fields {
        qint64 nextCursor = 0;
        bool hasMore = false;
        QList<ChatMessage> newMessages{};
        QList<ChatMessage> updatedMessages{};
        QStringList deletedMessageIds{};

        // Lists compare element by element, so the same messages in another order make two pages
        // unequal.
        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<qint64> nextCursor{};
        std::optional<bool> hasMore{};
        // An optional holding an empty list is a value too: it clears the list, while an empty
        // optional leaves it alone.
        std::optional<QList<ChatMessage>> newMessages{};
        std::optional<QList<ChatMessage>> updatedMessages{};
        std::optional<QStringList> deletedMessageIds{};
    };

    ChatMessageChangesPage() = default;
    explicit ChatMessageChangesPage(Fields fields);

    // Reads the "data" object of the whole reply envelope.
    static ChatMessageChangesPage fromJson(const Json& envelope);
    ChatMessageChangesPage copyWith(Changes changes) const;

    qint64 nextCursor() const { return fields_.nextCursor; }
    bool hasMore() const { return fields_.hasMore; }
    const QList<ChatMessage>& newMessages() const { return fields_.newMessages; }
    const QList<ChatMessage>& updatedMessages() const { return fields_.updatedMessages; }
    const QStringList& deletedMessageIds() const { return fields_.deletedMessageIds; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatMessageChangesPage&) const = default;

private:
    Fields fields_;
};
