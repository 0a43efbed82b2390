#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/json.h"
#include "core/stories/story_author.h"
#include "core/stories/story_item.h"

// One author's stories, as the strip, the viewer and the workspace share them.
class StoryGroup {
public:
    struct Fields {
        QString id{};
        qint64 storyId = 0;
        QString userId{};
        QString ownerUserId{};
        QString name{};
        QString photo{};
        StoryAuthor author{};
        QList<StoryItem> items{};
        qint64 viewsCount = 0;
        qint64 lastUpdated = 0;

        bool operator==(const Fields&) const = default;
    };

    StoryGroup() = default;
    explicit StoryGroup(Fields fields);

    // A nested "author" or "items" of the wrong JSON type throws JsonTypeError.
    static StoryGroup fromJson(const Json& json);
    // The same group with these items and, when given, this views count.
    StoryGroup copyWith(QList<StoryItem> items, std::optional<qint64> viewsCount = std::nullopt) const;

    const QString& id() const { return fields_.id; }
    qint64 storyId() const { return fields_.storyId; }
    const QString& userId() const { return fields_.userId; }
    const QString& ownerUserId() const { return fields_.ownerUserId; }
    const QString& name() const { return fields_.name; }
    const QString& photo() const { return fields_.photo; }
    const StoryAuthor& author() const { return fields_.author; }
    const QList<StoryItem>& items() const { return fields_.items; }
    qint64 viewsCount() const { return fields_.viewsCount; }
    qint64 lastUpdated() const { return fields_.lastUpdated; }
    const Fields& fields() const { return fields_; }

    // The owner id as stored: owner user id, else user id, else the author's user id.
    QString ownerId() const;
    // False for a blank viewer id, even when the owner id is blank too.
    bool isMine(const QString& viewerUserId) const;
    // Another author's group with an item the viewer has not seen yet.
    bool hasUnseenItems(const QString& viewerUserId) const;
    QString avatarUrl() const;
    // The author's display name, else the group's name, else "Story".
    QString displayName() const;

    bool operator==(const StoryGroup&) const = default;

private:
    Fields fields_;
};
