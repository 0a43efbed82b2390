/*
 * Holds a blocked user as a value without setters: fromJson() or a Fields builds it, and
 * copyWith() derives a changed one.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// One user the member has blocked.
class ChatBlockedUser {
public:
    struct Fields {
        QString userId{};
        QString userName{};
        QString displayName{};
        QString userPicture{};

        // The defaulted comparison of ChatBlockedUser relies on this one, so a field added here
        // counts towards equality as well.
        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> userId{};
        std::optional<QString> userName{};
        std::optional<QString> displayName{};
        std::optional<QString> userPicture{};
    };

    ChatBlockedUser() = default;
    explicit ChatBlockedUser(Fields fields);

    static ChatBlockedUser fromJson(const Json& json);
    ChatBlockedUser copyWith(Changes changes) const;

    // These accessors return references into this object; copy the value if it must outlive the
    // user, for example across a co_await.
    const QString& userId() const { return fields_.userId; }
    const QString& userName() const { return fields_.userName; }
    const QString& displayName() const { return fields_.displayName; }
    const QString& userPicture() const { return fields_.userPicture; }
    const Fields& fields() const { return fields_; }

    // The name a list shows for the user.
    QString title() const;

    bool operator==(const ChatBlockedUser&) const = default;

private:
    Fields fields_;
};
