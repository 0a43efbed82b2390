#include "features/messenger/presentation/message_menu/message_menu_rules.h"

#include <algorithm>

#include "features/messenger/presentation/shared/messenger_view_helpers.h"

namespace MessageMenuRules {

int placementHeight(bool hasReactions) { return hasReactions ? 150 : 88; }

QPoint place(const QRect& anchor, const QSize& window, int topInset, bool hasReactions)
{
    const int h = placementHeight(hasReactions);
    const int maxLeft = std::max(edgeMargin, window.width() - cardWidth - edgeMargin);
    // QRect::center() rounds towards the top-left; the card centres on the true middle.
    const int left = std::clamp(anchor.x() + anchor.width() / 2 - cardWidth / 2, edgeMargin, maxLeft);
    // QRect::bottom() is one short of the edge a layout means.
    const int anchorBottom = anchor.y() + anchor.height();
    if (anchor.y() >= h + anchorGap + topInset)
        return {left, anchor.y() - h - anchorGap};
    const int minTop = topInset + anchorGap;
    const int maxTop = std::max(minTop, window.height() - h - anchorGap);
    return {left, std::clamp(anchorBottom + anchorGap, minTop, maxTop)};
}

QStringList chipKeys(const ChatMessage& message, const QList<ChatReactionType>& types)
{
    QList<ChatReactionCounts::Entry> entries;
    for (const auto& entry : message.reactions())
        if (entry.second > 0)
            entries.append(entry);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList keys;
    for (const auto& entry : entries) {
        if (entry.first.trimmed().isEmpty())
            continue;
        keys.append(entry.first);
        if (keys.size() == 3)
            break;
    }
    if (!keys.isEmpty())
        return keys;
    const QString own = message.iReaction().value_or(QString());
    for (const ChatReactionType& type : types)
        if (!own.isEmpty() && type.key() == own)
            return {type.key()};
    return {QStringLiteral("like")};
}

QString chipCountText(const ChatMessage& message)
{
    const QString formatted = message.reactionsTotalCountFormatted().trimmed();
    return formatted.isEmpty() ? QString::number(message.reactionsTotalCount()) : formatted;
}

int clusterWidth(int keyCount) { return keyCount <= 1 ? 18 : 18 + 12 * (std::min(keyCount, 3) - 1); }

QString copyText(const ChatMessage& message)
{
    return MessengerViewHelpers::plainTextFromHtml(message.displayMessage()).trimmed();
}

}  // namespace MessageMenuRules
