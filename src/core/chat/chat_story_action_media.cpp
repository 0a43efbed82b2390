/*
 * Reads a story's media fields from JSON and settles which address to use. The paired fields stay
 * as received; mediaUrl, thumbnailUrl and isVideo resolve them at each call.
 */
#include "core/chat/chat_story_action_media.h"

#include "core/chat/chat_json_reader.h"

ChatStoryActionMedia::ChatStoryActionMedia(Fields fields)
    : fields_(std::move(fields))
{
}

ChatStoryActionMedia ChatStoryActionMedia::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.type)
        next.type = std::move(*changes.type);
    if (changes.src)
        next.src = std::move(*changes.src);
    if (changes.url)
        next.url = std::move(*changes.url);
    if (changes.preview)
        next.preview = std::move(*changes.preview);
    if (changes.previewUrl)
        next.previewUrl = std::move(*changes.previewUrl);
    if (changes.mimeType)
        next.mimeType = std::move(*changes.mimeType);
    return ChatStoryActionMedia(std::move(next));
}

ChatStoryActionMedia ChatStoryActionMedia::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    // No fallback is applied here, so a missing preview remains visible as an empty field.
    return ChatStoryActionMedia({
        .type = Read::textOrEmpty(json, "type"),
        .src = Read::textOrEmpty(json, "src"),
        .url = Read::textOrEmpty(json, "url"),
        .preview = Read::textOrEmpty(json, "preview"),
        .previewUrl = Read::textOrEmpty(json, "preview_url"),
        .mimeType = Read::textOrEmpty(json, "mime_type"),
    });
}

const QString& ChatStoryActionMedia::mediaUrl() const
{
    // Returns a reference into this object, so it must not outlive it.
    return ChatJsonReader::nonBlankOr(fields_.url, fields_.src);
}

const QString& ChatStoryActionMedia::thumbnailUrl() const
{
    // Order is previewUrl, preview, then the media address. For a video with no preview, the
    // result is thus the address of the video itself.
    if (!ChatJsonReader::isBlank(fields_.previewUrl))
        return fields_.previewUrl;
    if (!ChatJsonReader::isBlank(fields_.preview))
        return fields_.preview;
    return mediaUrl();
}

bool ChatStoryActionMedia::isVideo() const
{
    // Either sign is enough: type "Video" or MIME type "video/mp4". The type must match whole,
    // while the MIME type needs only the prefix.
    return fields_.type.toLower() == u"video" || fields_.mimeType.toLower().startsWith(u"video/");
}
