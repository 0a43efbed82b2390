/*
 * Value type for a sticker, carrying its own pack name and slug so that ChatStickerCatalog can
 * derive packs from stickers alone. Two stickers are equal when all their fields are, not merely
 * their ids.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/json.h"

// One sticker of the catalog.
class ChatStickerItem {
public:
    struct Fields {
        // Stays empty when no id was read, which keeps that case apart from an id of 0.
        std::optional<qint64> id{};
        QString title{};
        QString packName{};
        QString packSlug{};
        QString imageUrl{};
        // fromJson fills this with the image address when there is no preview; the constructor and
        // copyWith apply no such fallback.
        QString previewUrl{};

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<qint64> id{};
        std::optional<QString> title{};
        std::optional<QString> packName{};
        std::optional<QString> packSlug{};
        // Changing the image leaves previewUrl alone, even where it was a copy of the old image.
        std::optional<QString> imageUrl{};
        std::optional<QString> previewUrl{};
    };

    ChatStickerItem() = default;
    explicit ChatStickerItem(Fields fields);

    static ChatStickerItem fromJson(const Json& json);
    ChatStickerItem copyWith(Changes changes) const;

    const std::optional<qint64>& id() const { return fields_.id; }
    const QString& title() const { return fields_.title; }
    const QString& packName() const { return fields_.packName; }
    const QString& packSlug() const { return fields_.packSlug; }
    const QString& imageUrl() const { return fields_.imageUrl; }
    const QString& previewUrl() const { return fields_.previewUrl; }
    const Fields& fields() const { return fields_; }

    bool operator==(const ChatStickerItem&) const = default;

private:
    Fields fields_;
};
