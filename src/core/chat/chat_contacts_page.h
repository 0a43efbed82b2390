#pragma once

#include <QList>
#include <optional>

#include "core/chat/chat_contact.h"
#include "core/json.h"

// One page of the member's contacts.
class ChatContactsPage {
public:
    struct Fields {
        QList<ChatContact> items{};
        std::optional<qint64> nextOffset{};
        bool hasMore = false;

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QList<ChatContact>> items{};
        std::optional<qint64> nextOffset{};
        std::optional<bool> hasMore{};
    };

    ChatContactsPage() = default;
    explicit ChatContactsPage(Fields fields);

    // Reads the reply's "data" object; only a JSON true counts for "has_more".
    static ChatContactsPage fromJson(const Json& data);
    ChatContactsPage copyWith(Changes changes) const;

    const QList<ChatContact>& items() const { return fields_.items; }
    const std::optional<qint64>& nextOffset() const { return fields_.nextOffset; }
    bool hasMore() const { return fields_.hasMore; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatContactsPage&) const = default;

private:
    Fields fields_;
};
