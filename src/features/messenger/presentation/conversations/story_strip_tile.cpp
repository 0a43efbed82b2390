/*
 * Flattens a story group into the plain values a tile draws, judging unseen and own for one
 * viewer.
 */
#include "features/messenger/presentation/conversations/story_strip_tile.h"

#include "core/stories/story_group.h"

StoryStripTile StoryStripTile::fromGroup(const StoryGroup& group, const QString& viewerUserId) {
    return {group.id(), group.displayName(), group.avatarUrl(), group.hasUnseenItems(viewerUserId),
            group.isMine(viewerUserId)};
}
