/*
 * Holds the message menu's placement arithmetic and the look and wording of the reaction chip, as
 * free functions that keep no state. Placement tries positions in order of preference and falls
 * back to one that may cover the message; the placing functions share one horizontal centring
 * rule. The chip's keys and its spoken text both draw on the same ranking of reactions, so they
 * agree on order, though the chip stops at three. Edges are computed as position plus size
 * throughout, because QRect's right() and bottom() are one short.
 */
#include "features/messenger/presentation/message_menu/message_menu_rules.h"

#include <algorithm>

#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"

namespace MessageMenuRules {

int placementHeight(bool hasReactions) { return hasReactions ? 150 : 88; }

// Places by a nominal card size rather than a measured one, within the window below the top inset.
QPoint place(const QRect& anchor, const QSize& window, int topInset, bool hasReactions)
{
    return placeWithin(anchor, QSize(cardWidth, placementHeight(hasReactions)),
                       QRect(0, topInset, window.width(), window.height() - topInset));
}

namespace {

// Centred on the anchor, kept inside the bounds' margins while they have room for the card.
int centredLeft(const QRect& anchor, int width, const QRect& bounds)
{
    // In bounds too narrow for the card the upper limit would fall below the lower, which
    // std::clamp does not allow. Raising it to minLeft pins the card to the left margin.
    const int minLeft = bounds.x() + edgeMargin;
    // Right as a layout means it (QRect::right() is one short).
    const int maxLeft = std::max(minLeft, bounds.x() + bounds.width() - width - edgeMargin);
    // QRect::center() rounds towards the top-left; the card centres on the true middle.
    return std::clamp(anchor.x() + anchor.width() / 2 - width / 2, minLeft, maxLeft);
}

}  // namespace

// Prefers above the anchor, else goes below and is pushed up as far as the bounds require. In
// bounds from 0 to 600, a card 150 high and an anchor from 100 to 550 have no room above; the top
// is then held at 450 less the gap, over the anchor.
QPoint placeWithin(const QRect& anchor, const QSize& card, const QRect& bounds)
{
    const int h = card.height();
    const int boundsBottom = bounds.y() + bounds.height();
    const int left = centredLeft(anchor, card.width(), bounds);
    const int anchorBottom = anchor.y() + anchor.height();
    if (anchor.y() - h - anchorGap >= bounds.y())
        return {left, anchor.y() - h - anchorGap};
    const int minTop = bounds.y() + anchorGap;
    const int maxTop = std::max(minTop, boundsBottom - h - anchorGap);
    return {left, std::clamp(anchorBottom + anchorGap, minTop, maxTop)};
}

QPoint placeClearOf(const QRect& anchor, const QRect& message, const QSize& card, const QRect& bounds,
                    Qt::LayoutDirection direction)
{
    // Only the part of the message inside the bounds has to stay readable, so a long bubble
    // scrolled partly out of view counts by what is visible. The anchor is included so the card
    // clears it too.
    const QRect keep = (message.isValid() ? message.united(anchor) : anchor).intersected(bounds);
    if (!keep.isValid())
        return placeWithin(anchor, card, bounds);
    const int w = card.width();
    const int h = card.height();
    const int boundsRight = bounds.x() + bounds.width();
    const int boundsBottom = bounds.y() + bounds.height();
    const int left = centredLeft(anchor, w, bounds);
    const int keepBottom = keep.y() + keep.height();
    if (keep.y() - h - anchorGap >= bounds.y())
        return {left, keep.y() - h - anchorGap};
    // Below needs two gaps, one from the message and one from the lower edge; above asks only for
    // the one towards the message.
    if (keepBottom + anchorGap + h + anchorGap <= boundsBottom)
        return {left, keepBottom + anchorGap};
    // Beside: level with the anchor, inside the bounds.
    const int minTop = bounds.y() + anchorGap;
    const int maxTop = std::max(minTop, boundsBottom - h - anchorGap);
    const int top = std::clamp(anchor.y() + anchor.height() / 2 - h / 2, minTop, maxTop);
    const bool roomRight = keep.x() + keep.width() + anchorGap + w + edgeMargin <= boundsRight;
    const bool roomLeft = keep.x() - anchorGap - w - edgeMargin >= bounds.x();
    const QPoint right(keep.x() + keep.width() + anchorGap, top);
    const QPoint leftSide(keep.x() - anchorGap - w, top);
    // When both sides have room, the card goes to the side where a line of text ends: left in
    // right-to-left layouts, right otherwise.
    if (direction == Qt::RightToLeft) {
        if (roomLeft)
            return leftSide;
        if (roomRight)
            return right;
    } else {
        if (roomRight)
            return right;
        if (roomLeft)
            return leftSide;
    }
    // No position clears the message, so only the anchor is considered and the card may cover the
    // bubble.
    return placeWithin(anchor, card, bounds);
}

int cardWidthFor(int reactionCount)
{
    // A full row fits inside the card's insets.
    static_assert(reactionsPerRow * reactionOptionSize + (reactionsPerRow - 1) * reactionSpacing + 2 * cardInset
                  <= cardWidth);
    // Further reactions add rows rather than width, so the count has no effect.
    Q_UNUSED(reactionCount);
    return cardWidth;
}

// The viewer's reaction switches ring and count to the primary colour. The fill depends first on
// whose message it is: the viewer's own gets a primary tint in both themes.
ChipLook chipLook(bool isDark, bool isMine, bool reacted, const QColor& primary, const QColor& muted)
{
    const auto faded = [](QColor c, qreal opacity) {
        c.setAlphaF(opacity);
        return c;
    };
    ChipLook look;
    look.ring = reacted ? faded(primary, 0.30) : faded(muted, 0.18);
    look.count = reacted ? primary : muted;
    const QColor darkSurface(0xFF1A2436);
    if (isMine)
        look.fill = faded(primary, reacted ? 0.16 : 0.10);
    else
        look.fill = isDark ? darkSurface : faded(Qt::white, 0.82);
    look.disc = isDark ? darkSurface : QColor(Qt::white);
    return look;
}

namespace {

// Positive counts under a non-blank key, largest first, ties as the server listed them.
QList<ChatReactionCounts::Entry> rankedReactions(const ChatMessage& message)
{
    QList<ChatReactionCounts::Entry> entries;
    for (const auto& entry : message.reactions())
        if (entry.second > 0 && !entry.first.trimmed().isEmpty())
            entries.append(entry);
    // The sort must be stable to keep ties in place: like 2, love 5, sad 2 becomes love, like,
    // sad.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return entries;
}

}  // namespace

// Never returns an empty list: up to three top keys, else the viewer's own reaction if it is among
// the types, else "like".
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

// Lists every ranked reaction, not just the chip's three. A positive total without usable entries
// gives the counted text alone, without the colon.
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

// The first icon takes 18 and each further one adds 12, overlapping by 6: widths are 18, 30 and
// 42. Zero keys count as one, more than three as three.
int clusterWidth(int keyCount) { return keyCount <= 1 ? 18 : 18 + 12 * (std::min(keyCount, 3) - 1); }

QString copyText(const ChatMessage& message)
{
    return MessengerViewHelpers::plainTextFromHtml(message.displayMessage()).trimmed();
}

}  // namespace MessageMenuRules
