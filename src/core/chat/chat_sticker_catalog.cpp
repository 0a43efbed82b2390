/*
 * Builds the sticker catalog from one JSON object. fromJson reads stickers and pack summaries,
 * drops the unusable ones, and derives packs from the stickers when no summary is left.
 */
#include "core/chat/chat_sticker_catalog.h"

#include <QSet>

#include "core/chat/chat_json_reader.h"

ChatStickerCatalog::ChatStickerCatalog(Fields fields)
    : fields_(std::move(fields))
{
}

ChatStickerCatalog ChatStickerCatalog::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.items)
        next.items = std::move(*changes.items);
    if (changes.packs)
        next.packs = std::move(*changes.packs);
    return ChatStickerCatalog(std::move(next));
}

ChatStickerCatalog ChatStickerCatalog::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    QList<ChatStickerItem> items = Read::strictListOfObjects(json, "items", &ChatStickerItem::fromJson);
    // Runs before packs are derived, so a sticker without an image cannot bring in a pack of its
    // own.
    items.removeIf([](const ChatStickerItem& item) { return Read::isBlank(item.imageUrl()); });
    QList<ChatStickerPack> packs = Read::strictListOfObjects(json, "pack_summaries", &ChatStickerPack::fromJson);
    packs.removeIf([](const ChatStickerPack& pack) { return Read::isBlank(pack.slug()); });

    // Tested after the blank slugs are removed, so a list holding only such packs also leads to
    // derived ones.
    if (packs.isEmpty()) {
        // Without pack summaries, one pack per slug in order of first appearance (an empty slug too).
        QSet<QString> seen;
        for (const ChatStickerItem& item : items) {
            if (seen.contains(item.packSlug()))
                continue;
            seen.insert(item.packSlug());
            // The first sticker of a slug supplies title and preview: slugs a, b, a give two
            // packs, a and b.
            packs.append(ChatStickerPack({
                .title = item.packName(),
                .slug = item.packSlug(),
                .previewUrl = item.previewUrl(),
            }));
        }
    }
    return ChatStickerCatalog({.items = std::move(items), .packs = std::move(packs)});
}
