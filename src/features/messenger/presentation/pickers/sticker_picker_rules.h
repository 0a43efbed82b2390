#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

#include "core/chat/chat_sticker_catalog.h"

// The Stickers tab's filtering, footer and pack-strip scrolling, as pure functions.
namespace StickerPickerRules {

// In catalog order: the chosen pack (trimmed, exact) or any when empty, and, for a non-empty
// query (trimmed, any case), a title, pack name or pack slug containing it.
QList<ChatStickerItem> visibleStickers(const ChatStickerCatalog& catalog, const QString& query, const QString& pack);
// The whole catalog's count, whatever narrows the grid.
QString footerText(const ChatStickerCatalog& catalog);
// A wheel turned over the pack strip: the larger axis wins, a tie takes the vertical one.
int wheelDelta(QPoint delta);
// Where the strip jumps for `delta`, or nothing when it stays.
std::optional<int> jumpTarget(int current, int delta, int minimum, int maximum);
// The picture a cell shows: the preview, else the full image.
QString cellImageUrl(const ChatStickerItem& item);
QString cellToolTip(const ChatStickerItem& item);

}  // namespace StickerPickerRules
