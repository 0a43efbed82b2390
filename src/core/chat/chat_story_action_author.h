/*
 * Keeps the names as received, with the shown name computed on demand instead of stored. Equality
 * therefore compares the raw names, and two authors that display alike can still differ.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// The author of the story that a message reacts or replies to.
class ChatStoryActionAuthor {
public:
    struct Fields {
        QString userName{};
        QString userFullname{};
        // May be blank; use displayName() for text to show.
        QString rawDisplayName{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> userName{};
        std::optional<QString> userFullname{};
        // Setting this to an empty text makes displayName() fall back to the full name or user
        // name.
        std::optional<QString> rawDisplayName{};
    };

    ChatStoryActionAuthor() = default;
    explicit ChatStoryActionAuthor(Fields fields);

    static ChatStoryActionAuthor fromJson(const Json& json);
    ChatStoryActionAuthor copyWith(Changes changes) const;

    const QString& userName() const { return fields_.userName; }
    const QString& userFullname() const { return fields_.userFullname; }
    const QString& rawDisplayName() const { return fields_.rawDisplayName; }
    const Fields& fields() const { return fields_; }

    // Returns by value because the last fallback is a fixed text, not a field.
    QString displayName() const;

    bool operator==(const ChatStoryActionAuthor&) const = default;

private:
    Fields fields_;
};
