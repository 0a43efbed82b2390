/*
 * Describes one message reaction as a value object: a plain struct holds the data, and the class
 * around it offers reading only. Changing something means asking copyWith for a new object, and
 * two reactions are equal when all their fields are.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// One reaction the member can give to a message.
class ChatReactionType {
public:
    struct Fields {
        QString key{};
        QString title{};
        std::optional<QString> imageUrl{};
        // Stays without a value when not given, which differs from an order of 0.
        std::optional<qint64> order{};
        bool enabled = false;

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> key{};
        std::optional<QString> title{};
        // An empty optional means keep, so copyWith can replace the image but not remove it.
        std::optional<QString> imageUrl{};
        std::optional<qint64> order{};
        std::optional<bool> enabled{};
    };

    ChatReactionType() = default;
    explicit ChatReactionType(Fields fields);

    static ChatReactionType fromJson(const Json& json);
    ChatReactionType copyWith(Changes changes) const;

    const QString& key() const { return fields_.key; }
    const QString& title() const { return fields_.title; }
    const std::optional<QString>& imageUrl() const { return fields_.imageUrl; }
    const std::optional<qint64>& order() const { return fields_.order; }
    bool enabled() const { return fields_.enabled; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatReactionType&) const = default;

private:
    Fields fields_;
};
