/*
 * Holds the other party of a logged call as a value: the accessors read one private Fields, and
 * callers get changed data by building a new object through copyWith.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// The other party of a logged call.
class ChatCallCounterparty {
public:
    struct Fields {
        QString userId{};
        QString userName{};
        QString userFullname{};
        QString userPicture{};

        // Compares the four texts exactly, so a different picture alone makes two records of the
        // same user unequal.
        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        // Unset and empty differ here: an unset name is kept, an empty one replaces it.
        std::optional<QString> userId{};
        std::optional<QString> userName{};
        std::optional<QString> userFullname{};
        std::optional<QString> userPicture{};
    };

    ChatCallCounterparty() = default;
    explicit ChatCallCounterparty(Fields fields);

    static ChatCallCounterparty fromJson(const Json& json);
    ChatCallCounterparty copyWith(Changes changes) const;

    const QString& userId() const { return fields_.userId; }
    const QString& userName() const { return fields_.userName; }
    const QString& userFullname() const { return fields_.userFullname; }
    const QString& userPicture() const { return fields_.userPicture; }
    const Fields& fields() const { return fields_; }

    const QString& displayName() const;

    bool operator==(const ChatCallCounterparty&) const = default;

private:
    Fields fields_;
};
