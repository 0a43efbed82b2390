/*
 * Reads one sticker from JSON and makes changed copies of it. Names pass through OneLineText and
 * addresses through the asset URL reader, with the full image standing in for a missing preview.
 */
#include "core/chat/chat_sticker_item.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatStickerItem::ChatStickerItem(Fields fields)
    : fields_(std::move(fields))
{
}

ChatStickerItem ChatStickerItem::copyWith(Changes changes) const
{
    Fields next = fields_;
    // An empty optional means "keep", so copyWith can set or replace an id but cannot remove one.
    if (changes.id)
        next.id = *changes.id;
    if (changes.title)
        next.title = std::move(*changes.title);
    if (changes.packName)
        next.packName = std::move(*changes.packName);
    if (changes.packSlug)
        next.packSlug = std::move(*changes.packSlug);
    if (changes.imageUrl)
        next.imageUrl = std::move(*changes.imageUrl);
    if (changes.previewUrl)
        next.previewUrl = std::move(*changes.previewUrl);
    return ChatStickerItem(std::move(next));
}

ChatStickerItem ChatStickerItem::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    // No image gives an empty address instead of a failure; ChatStickerCatalog::fromJson later
    // drops such a sticker.
    QString imageUrl = Read::assetUrl(json, "image").value_or(QString());
    std::optional<QString> previewUrl = Read::assetUrl(json, "preview");
    // imageUrl is copied because the preview, initialized after it, may need the same value.
    return ChatStickerItem({
        .id = Read::optionalInteger(json, "id"),
        .title = OneLineText::readOrEmpty(json, "title"),
        .packName = OneLineText::readOrEmpty(json, "pack_name"),
        .packSlug = Read::textOrEmpty(json, "pack_slug"),
        .imageUrl = imageUrl,
        .previewUrl = previewUrl ? std::move(*previewUrl) : imageUrl,
    });
}
