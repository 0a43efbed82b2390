/*
 * Parses one group of stories and works out who owns it, whether it holds anything new for a
 * viewer, and which name and picture stand for it. Ownership feeds the unseen check: ownerId picks
 * the id, isMine compares it with the viewer, and hasUnseenItems asks isMine first.
 */
#include "core/stories/story_group.h"

#include <algorithm>

#include "core/stories/story_json_reader.h"
#include "core/one_line_text.h"

StoryGroup::StoryGroup(Fields fields)
    : fields_(std::move(fields))
{
}

StoryGroup StoryGroup::fromJson(const Json& json)
{
    using Read = StoryJsonReader;
    return StoryGroup({
        .id = Read::text(json, "id"),
        .storyId = Read::integer(json, "story_id"),
        .userId = Read::text(json, "user_id"),
        .ownerUserId = Read::text(json, "owner_user_id"),
        .name = OneLineText::readOrEmpty(json, "name"),
        .photo = Read::text(json, "photo"),
        .author = StoryAuthor::fromJson(ChatJsonReader::strictObject(json, "author")),
        .items = ChatJsonReader::strictListOfObjects(json, "items", &StoryItem::fromJson),
        .viewsCount = Read::integer(json, "views_count"),
        .lastUpdated = Read::readInt(ChatJsonReader::find(json, Read::firstPresentKey(json, "lastUpdated", "last_updated"))),
    });
}

StoryGroup StoryGroup::copyWith(QList<StoryItem> items, std::optional<qint64> viewsCount) const
{
    Fields next = fields_;
    next.items = std::move(items);
    // An absent count keeps the old one, while 0 is a real value and replaces it.
    if (viewsCount)
        next.viewsCount = *viewsCount;
    return StoryGroup(std::move(next));
}

QString StoryGroup::ownerId() const
{
    if (!ChatJsonReader::isBlank(fields_.ownerUserId))
        return fields_.ownerUserId;
    if (!ChatJsonReader::isBlank(fields_.userId))
        return fields_.userId;
    // Can be empty too, when the group names no owner at all.
    return fields_.author.userId();
}

bool StoryGroup::isMine(const QString& viewerUserId) const
{
    const QString viewer = ChatJsonReader::trimmed(viewerUserId);
    // Without the empty check, a group with no owner id would belong to a viewer with no id.
    return !viewer.isEmpty() && ownerId() == viewer;
}

bool StoryGroup::hasUnseenItems(const QString& viewerUserId) const
{
    // Members' own stories never count as unseen to them, whatever the items say.
    if (isMine(viewerUserId))
        return false;
    return std::any_of(fields_.items.begin(), fields_.items.end(),
                       [](const StoryItem& item) { return !item.viewerHasViewed(); });
}

QString StoryGroup::avatarUrl() const
{
    const QString photo = ChatJsonReader::trimmed(fields_.author.photo());
    // The author's photo wins over the group's; the result is empty when neither is set.
    return photo.isEmpty() ? fields_.photo : photo;
}

QString StoryGroup::displayName() const
{
    const QString authorName = ChatJsonReader::trimmed(fields_.author.displayName());
    if (!authorName.isEmpty())
        return authorName;
    if (!ChatJsonReader::isBlank(fields_.name))
        return fields_.name;
    return QStringLiteral("Story");
}
