#pragma once

#include <QString>

class StoryGroup;

// What the strip shows of one author's stories, worked out from the story group for the
// signed-in member.
struct StoryStripTile {
    static StoryStripTile fromGroup(const StoryGroup& group, const QString& viewerUserId);

    QString key;
    QString displayName;
    QString avatarUrl;
    bool hasUnseenItems = false;
    bool isMine = false;

    bool operator==(const StoryStripTile&) const = default;
};
