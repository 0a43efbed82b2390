/*
 * Holds stickers and packs as two separate lists, linked only by the slug that both carry. Objects
 * come from fromJson or the constructor and have no setters; copyWith yields a changed copy.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/chat/chat_sticker_item.h"
#include "core/chat/chat_sticker_pack.h"
#include "core/json.h"

// The stickers the member can send, with their packs.
class ChatStickerCatalog {
public:
    struct Fields {
        QList<ChatStickerItem> items{};
        QList<ChatStickerPack> packs{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QList<ChatStickerItem>> items{};
        // An empty list here replaces the packs with none, and they are not derived again from the
        // items.
        std::optional<QList<ChatStickerPack>> packs{};
    };

    ChatStickerCatalog() = default;
    explicit ChatStickerCatalog(Fields fields);

    static ChatStickerCatalog fromJson(const Json& json);
    ChatStickerCatalog copyWith(Changes changes) const;

    const QList<ChatStickerItem>& items() const { return fields_.items; }
    const QList<ChatStickerPack>& packs() const { return fields_.packs; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatStickerCatalog&) const = default;

private:
    // The only state, so equality of two catalogs is equality of both lists, order included.
    Fields fields_;
};
