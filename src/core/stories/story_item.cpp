/*
 * Turns one story object from the server into a value and works out which address and media kind
 * to show for it. fromJson fills the fields through StoryJsonReader, copyWith changes a copy and
 * leaves its source alone, and the URL and video methods compute their answers from the stored
 * fields on each call. The two URL methods share one chain of fallbacks, because thumbnailUrl ends
 * in mediaUrl.
 */
#include "core/stories/story_item.h"

#include "core/one_line_text.h"
#include "core/stories/story_json_reader.h"

StoryItem::StoryItem(Fields fields)
    : fields_(std::move(fields))
{
}

StoryItem StoryItem::fromJson(const Json& json)
{
    using Read = StoryJsonReader;
    // For the paired keys only an absent or null first key gives way: a "text" of "" still wins
    // over a filled "linkText".
    return StoryItem({
        .id = Read::text(json, "id"),
        .storyId = Read::integer(json, "story_id"),
        .storyMediaId = Read::integer(json, "story_media_id"),
        .ownerUserId = Read::text(json, "owner_user_id"),
        .type = Read::text(json, "type"),
        .mediaType = Read::text(json, "media_type"),
        .mimeType = Read::text(json, "mime_type"),
        .src = Read::text(json, "src"),
        .url = Read::text(json, "url"),
        .preview = Read::text(json, "preview"),
        .previewUrl = Read::text(json, "preview_url"),
        .text = OneLineText::bounded(Read::firstPresentText(json, "text", "linkText")),
        .time = Read::text(json, "time"),
        .timeAgo = Read::firstPresentText(json, "time_ago", "timeAgo"),
        .length = Read::text(json, "length"),
        .viewsCount = Read::integer(json, "views_count"),
        .reactionsCount = Read::integer(json, "reactions_count"),
        .viewerHasViewed = Read::flag(json, Read::firstPresentKey(json, "viewer_has_viewed", "current_user_viewed")),
        .currentUserReaction = ChatJsonReader::text(json, "current_user_reaction"),
    });
}

StoryItem StoryItem::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.reactionsCount)
        next.reactionsCount = *changes.reactionsCount;
    // An engaged optional holding an empty text still replaces the reaction; only nullopt keeps
    // the old one.
    if (changes.currentUserReaction)
        next.currentUserReaction = std::move(changes.currentUserReaction);
    if (changes.viewerHasViewed)
        next.viewerHasViewed = *changes.viewerHasViewed;
    if (changes.viewsCount)
        next.viewsCount = *changes.viewsCount;
    return StoryItem(std::move(next));
}

QString StoryItem::mediaUrl() const
{
    for (const QString* candidate : {&fields_.url, &fields_.src, &fields_.previewUrl}) {
        if (!ChatJsonReader::isBlank(*candidate))
            return *candidate;
    }
    // Returned without a blank test, so the result can be blank when no address is usable.
    return fields_.preview;
}

QString StoryItem::thumbnailUrl() const
{
    if (!ChatJsonReader::isBlank(fields_.previewUrl))
        return fields_.previewUrl;
    if (!ChatJsonReader::isBlank(fields_.preview))
        return fields_.preview;
    // With both previews blank, this can only find url or src, so the thumbnail may be the full
    // media file.
    return mediaUrl();
}

bool StoryItem::isVideo() const
{
    // One marker is enough: type "photo" with MIME type "video/mp4" counts as a video.
    return fields_.type.toLower() == QLatin1String("video") || fields_.mediaType.toLower() == QLatin1String("video")
        || fields_.mimeType.toLower().startsWith(QLatin1String("video/"));
}
