/*
 * Value type for a pack, filled from a JSON summary or by ChatStickerCatalog from the first
 * sticker of a slug.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// One sticker pack of the catalog.
class ChatStickerPack {
public:
    struct Fields {
        QString title{};
        // Matches the packSlug of the pack's stickers. It can be empty in a pack derived from
        // stickers without a slug.
        QString slug{};
        QString previewUrl{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> title{};
        // A new slug changes this pack only; stickers keep the slug they hold.
        std::optional<QString> slug{};
        std::optional<QString> previewUrl{};
    };

    ChatStickerPack() = default;
    explicit ChatStickerPack(Fields fields);

    static ChatStickerPack fromJson(const Json& json);
    ChatStickerPack copyWith(Changes changes) const;

    const QString& title() const { return fields_.title; }
    const QString& slug() const { return fields_.slug; }
    const QString& previewUrl() const { return fields_.previewUrl; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatStickerPack&) const = default;

private:
    Fields fields_;
};
