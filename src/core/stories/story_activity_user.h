#pragma once

#include <QString>

#include "core/json.h"

// A member who viewed or reacted to a story item.
class StoryActivityUser {
public:
    struct Fields {
        QString userName{};
        QString userFullname{};
        QString photo{};
        QString rawDisplayName{};

        bool operator==(const Fields&) const = default;
    };

    StoryActivityUser() = default;
    explicit StoryActivityUser(Fields fields);

    static StoryActivityUser fromJson(const Json& json);

    const QString& userName() const { return fields_.userName; }
    const QString& userFullname() const { return fields_.userFullname; }
    const QString& photo() const { return fields_.photo; }
    const QString& rawDisplayName() const { return fields_.rawDisplayName; }
    const Fields& fields() const { return fields_; }

    // The first non-blank of the display name, full name and user name, else "User".
    QString displayName() const;

    bool operator==(const StoryActivityUser&) const = default;

private:
    Fields fields_;
};
