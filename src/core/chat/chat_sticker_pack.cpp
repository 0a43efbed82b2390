/*
 * Reads one pack summary from JSON, choosing a title from several keys, and makes changed copies
 * of a pack.
 */
#include "core/chat/chat_sticker_pack.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatStickerPack::ChatStickerPack(Fields fields)
    : fields_(std::move(fields))
{
}

ChatStickerPack ChatStickerPack::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.title)
        next.title = std::move(*changes.title);
    if (changes.slug)
        next.slug = std::move(*changes.slug);
    if (changes.previewUrl)
        next.previewUrl = std::move(*changes.previewUrl);
    return ChatStickerPack(std::move(next));
}

ChatStickerPack ChatStickerPack::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    std::optional<QString> title = OneLineText::read(json, "title");
    // Order sets the preference: a pack with no title but a pack_name uses that name, and the slug
    // serves only when both are absent. Once a title is found, later keys are not read.
    for (std::string_view key : {"pack_name", "pack_slug"}) {
        if (!title)
            title = OneLineText::read(json, key);
    }
    return ChatStickerPack({
        .title = title ? std::move(*title) : QStringLiteral("Stickers"),
        .slug = Read::textOrEmpty(json, "pack_slug"),
        .previewUrl = Read::assetUrl(json, "preview").value_or(QString()),
    });
}
