/*
 * Decides what the sticker grid lists, what its cells and footer say, and how far a wheel turn
 * moves the pack strip. The functions keep no state; wheelDelta() reduces a turn to one number,
 * which can serve as the delta of jumpTarget().
 */
#include "features/messenger/presentation/pickers/sticker_picker_rules.h"

#include "translations/app_translations.h"

#include <algorithm>
#include <cstdlib>

namespace StickerPickerRules {

QList<ChatStickerItem> visibleStickers(const ChatStickerCatalog& catalog, const QString& query, const QString& pack)
{
    const QString q = query.trimmed().toLower();
    const QString p = pack.trimmed();
    QList<ChatStickerItem> out;
    for (const ChatStickerItem& item : catalog.items()) {
        if (!p.isEmpty() && item.packSlug() != p)
            continue;
        if (!q.isEmpty() && !item.title().toLower().contains(q) && !item.packName().toLower().contains(q)
            && !item.packSlug().toLower().contains(q))
            continue;
        out.append(item);
    }
    return out;
}

QString footerText(const ChatStickerCatalog& catalog)
{
    return AppTranslations::countedText(CountedTexts::stickers, catalog.items().size());
}

int wheelDelta(QPoint delta)
{
    return std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
}

std::optional<int> jumpTarget(int current, int delta, int minimum, int maximum)
{
    // std::clamp needs minimum <= maximum, so an inverted range has to leave before it.
    if (delta == 0 || maximum < minimum)
        return std::nullopt;
    // With current 90, delta 30 and maximum 100 the target is 100; a further turn from 100 clamps
    // to 100 again and gives nothing.
    const int target = std::clamp(current + delta, minimum, maximum);
    if (target == current)
        return std::nullopt;
    return target;
}

QString cellImageUrl(const ChatStickerItem& item)
{
    return item.previewUrl().trimmed().isEmpty() ? item.imageUrl() : item.previewUrl();
}

QString cellToolTip(const ChatStickerItem& item)
{
    return item.title().isEmpty() ? AppTranslations::text(QStringLiteral("sticker")) : item.title();
}

}  // namespace StickerPickerRules
