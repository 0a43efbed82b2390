#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "core/chat/chat_message.h"
#include "core/chat/chat_reaction_type.h"

// Placement of the message menu and the reaction chip's content, as pure functions.
namespace MessageMenuRules {

inline constexpr int cardWidth = 360;
inline constexpr int edgeMargin = 12;
inline constexpr int anchorGap = 10;

// The height placement assumes (the card's real height follows its content).
int placementHeight(bool hasReactions);
// The card's top-left in window coordinates. In a window narrower than the card plus both
// margins the card keeps the left margin instead of leaving the window on the left.
QPoint place(const QRect& anchor, const QSize& window, int topInset, bool hasReactions);
// The same rule for a card of its real size inside `bounds` (the conversation column): beside
// the anchor, above it when there is room, else below it, never over the bounds' edges while
// they have room for it.
QPoint placeWithin(const QRect& anchor, const QSize& card, const QRect& bounds);
// The card beside its message rather than over it: above the message, else below it, else
// beside it (the reading direction's end side first), inside `bounds`; only where none of
// these has room does it fall back to `placeWithin` around the anchor. What of the message is
// out of the bounds is not in sight and may be covered.
QPoint placeClearOf(const QRect& anchor, const QRect& message, const QSize& card, const QRect& bounds,
                    Qt::LayoutDirection direction);

// As many reaction options as one row of the card holds; more wrap onto a centred next row.
inline constexpr int reactionsPerRow = 6;
inline constexpr int reactionOptionSize = 48;
inline constexpr int reactionSpacing = 8;
inline constexpr int cardInset = 10;
// The card's width, whatever the number of reaction options.
int cardWidthFor(int reactionCount);

// Keys the chip shows: positive counts by count (ties as listed), non-blank, at most 3; else
// the viewer's own listed reaction; else "like".
QStringList chipKeys(const ChatMessage& message, const QList<ChatReactionType>& types);
QString chipCountText(const ChatMessage& message);
// What a screen reader hears for the chip: the total with its plural, then each reaction
// (its emoji) and its count, largest first; empty without reactions.
QString spokenReactions(const ChatMessage& message);
// 18 high; badges overlap by 6.
int clusterWidth(int keyCount);

// The chip's colours. Under other people's messages it is a near-white pill with white discs
// behind the badges; on a dark page that pill glares, so there it takes the dark raised
// surface and the discs take the pill's own colour.
struct ChipLook {
    QColor fill;
    QColor ring;
    QColor disc;
    QColor count;
};
ChipLook chipLook(bool isDark, bool isMine, bool reacted, const QColor& primary, const QColor& muted);

// The text Copy puts on the clipboard: the display text without markup, trimmed.
QString copyText(const ChatMessage& message);

}  // namespace MessageMenuRules
