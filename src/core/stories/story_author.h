#pragma once

#include <QString>

#include "core/json.h"

// The author of a story group.
class StoryAuthor {
public:
    struct Fields {
        QString userId{};
        QString userName{};
        QString userFullname{};
        QString name{};
        QString photo{};
        QString rawDisplayName{};

        bool operator==(const Fields&) const = default;
    };

    StoryAuthor() = default;
    explicit StoryAuthor(Fields fields);

    static StoryAuthor fromJson(const Json& json);

    const QString& userId() const { return fields_.userId; }
    const QString& userName() const { return fields_.userName; }
    const QString& userFullname() const { return fields_.userFullname; }
    const QString& name() const { return fields_.name; }
    const QString& photo() const { return fields_.photo; }
    const QString& rawDisplayName() const { return fields_.rawDisplayName; }
    const Fields& fields() const { return fields_; }

    // The first non-blank of the display name, full name and name, else the user name.
    QString displayName() const;

    bool operator==(const StoryAuthor&) const = default;

private:
    Fields fields_;
};
