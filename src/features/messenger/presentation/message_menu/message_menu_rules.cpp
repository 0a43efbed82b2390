#include "features/messenger/presentation/message_menu/message_menu_rules.h"

#include <algorithm>

#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"

namespace MessageMenuRules {

int placementHeight(bool hasReactions) { return hasReactions ? 150 : 88; }

QPoint place(const QRect& anchor, const QSize& window, int topInset, bool hasReactions)
{
    return placeWithin(anchor, QSize(cardWidth, placementHeight(hasReactions)),
                       QRect(0, topInset, window.width(), window.height() - topInset));
}

QPoint placeWithin(const QRect& anchor, const QSize& card, const QRect& bounds)
{
    const int w = card.width();
    const int h = card.height();
    // Right and bottom as a layout means them (QRect::right() is one short).
    const int boundsRight = bounds.x() + bounds.width();
    const int boundsBottom = bounds.y() + bounds.height();
    const int minLeft = bounds.x() + edgeMargin;
    const int maxLeft = std::max(minLeft, boundsRight - w - edgeMargin);
    // QRect::center() rounds towards the top-left; the card centres on the true middle.
    const int left = std::clamp(anchor.x() + anchor.width() / 2 - w / 2, minLeft, maxLeft);
    const int anchorBottom = anchor.y() + anchor.height();
    if (anchor.y() - h - anchorGap >= bounds.y())
        return {left, anchor.y() - h - anchorGap};
    const int minTop = bounds.y() + anchorGap;
    const int maxTop = std::max(minTop, boundsBottom - h - anchorGap);
    return {left, std::clamp(anchorBottom + anchorGap, minTop, maxTop)};
}

namespace {

// Positive counts under a non-blank key, largest first, ties as the server listed them.
QList<ChatReactionCounts::Entry> rankedReactions(const ChatMessage& message)
{
    QList<ChatReactionCounts::Entry> entries;
    for (const auto& entry : message.reactions())
        if (entry.second > 0 && !entry.first.trimmed().isEmpty())
            entries.append(entry);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return entries;
}

}  // namespace

QStringList chipKeys(const ChatMessage& message, const QList<ChatReactionType>& types)
{
    QStringList keys;
    for (const auto& entry : rankedReactions(message)) {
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

QString spokenReactions(const ChatMessage& message)
{
    const qint64 total = message.reactionsTotalCount();
    if (total <= 0)
        return {};
    QString spoken = AppTranslations::countedText(CountedTexts::reactions, total);
    QStringList named;
    for (const auto& [key, count] : rankedReactions(message))
        named << MessengerViewHelpers::reactionEmoji(key) + QLatin1Char(' ') + QString::number(count);
    if (!named.isEmpty())
        spoken += QStringLiteral(": ") + named.join(QStringLiteral(", "));
    return spoken;
}

int clusterWidth(int keyCount) { return keyCount <= 1 ? 18 : 18 + 12 * (std::min(keyCount, 3) - 1); }

QString copyText(const ChatMessage& message)
{
    return MessengerViewHelpers::plainTextFromHtml(message.displayMessage()).trimmed();
}

}  // namespace MessageMenuRules
