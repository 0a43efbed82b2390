/*
 * Carries a list of blocked users together with the position to continue from, as a value that is
 * replaced rather than edited.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/chat/chat_blocked_user.h"
#include "core/json.h"

// One page of the blocked users.
class ChatBlockedUsersPage {
public:
    struct Fields {
        QList<ChatBlockedUser> items{};
        // May be empty while hasMore is true, when the reply sets has_more but gives no offset, so
        // check it before using it.
        std::optional<qint64> nextOffset{};
        bool hasMore = false;

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QList<ChatBlockedUser>> items{};
        std::optional<qint64> nextOffset{};
        // Applied independently of nextOffset: setting this to false leaves an existing offset in
        // place, because only fromJson() ties the two together.
        std::optional<bool> hasMore{};
    };

    ChatBlockedUsersPage() = default;
    explicit ChatBlockedUsersPage(Fields fields);

    static ChatBlockedUsersPage fromJson(const Json& json);
    ChatBlockedUsersPage copyWith(Changes changes) const;

    const QList<ChatBlockedUser>& items() const { return fields_.items; }
    const std::optional<qint64>& nextOffset() const { return fields_.nextOffset; }
    bool hasMore() const { return fields_.hasMore; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatBlockedUsersPage&) const = default;

private:
    Fields fields_;
};
