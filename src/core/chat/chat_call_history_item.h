/*
 * Holds one call-log entry as a value, with the other party nested inside it. Reading goes through
 * the accessors, while fromJson and copyWith hand back new items. Equality runs down through the
 * nested party.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/chat/chat_call_counterparty.h"
#include "core/json.h"

// One entry of the call log.
class ChatCallHistoryItem {
public:
    struct Fields {
        // With these defaults an empty item reads as an outgoing audio call that was neither
        // answered, declined nor missed.
        bool isVideoCall = false;
        bool isMissedCall = false;
        bool isIncoming = false;
        bool answered = false;
        bool declined = false;
        // Both times are kept as display text; nothing here parses them or derives one from the
        // other.
        QString time{};
        QString timeAgo{};
        ChatCallCounterparty counterparty{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        // Three states are needed: unset keeps the flag, while true and false both replace it.
        std::optional<bool> isVideoCall{};
        std::optional<bool> isMissedCall{};
        std::optional<bool> isIncoming{};
        std::optional<bool> answered{};
        std::optional<bool> declined{};
        std::optional<QString> time{};
        std::optional<QString> timeAgo{};
        std::optional<ChatCallCounterparty> counterparty{};
    };

    ChatCallHistoryItem() = default;
    explicit ChatCallHistoryItem(Fields fields);

    static ChatCallHistoryItem fromJson(const Json& json);
    ChatCallHistoryItem copyWith(Changes changes) const;

    bool isVideoCall() const { return fields_.isVideoCall; }
    bool isMissedCall() const { return fields_.isMissedCall; }
    bool isIncoming() const { return fields_.isIncoming; }
    bool answered() const { return fields_.answered; }
    bool declined() const { return fields_.declined; }
    const QString& time() const { return fields_.time; }
    const QString& timeAgo() const { return fields_.timeAgo; }
    const ChatCallCounterparty& counterparty() const { return fields_.counterparty; }
    const Fields& fields() const { return fields_; }

    // Compares every field, so two readings of one call differ as soon as their timeAgo texts do.
    bool operator==(const ChatCallHistoryItem&) const = default;

private:
    Fields fields_;
};
