#pragma once

#include <QString>

#include <optional>

#include "core/chat/chat_sticker_catalog.h"

// What the picker panel shows; the composer's side keeps the tab, the search and the pack.
struct EmojiPickerPanelProps {
    bool isDark = false;
    int pickerTab = 0;  // 0 emoji, 1 stickers, else GIFs
    QString selectedStickerPack;
    QString stickerQuery;
    ChatStickerCatalog stickerCatalog;
    bool isLoadingStickers = false;
    std::optional<QString> stickerError;

    bool operator==(const EmojiPickerPanelProps&) const = default;
};
