/*
 * Draws each call history row and answers clicks and tooltips on its two buttons. paint,
 * editorEvent and helpEvent take the button places from the same two functions, so a change there
 * moves the picture and the active area together. Positions are worked out from left to right and
 * mirrored by visual just before use. The texts, picture and status colour come from the index
 * through the CallHistoryModel roles; the delegate itself holds only the dark flag.
 */
#include "features/messenger/presentation/calls/call_history_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/calls/call_history_model.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "translations/app_translations.h"

namespace {

constexpr qreal padding = 16;
constexpr qreal buttonGap = 8;

// Mirrors a left-to-right rectangle inside the row when the row reads from the right. visualRect
// takes whole pixels, so the rectangle is first rounded outwards, in both directions of reading.
// In a row 400 wide, a 36-pixel button at 348 moves to 16.
QRectF visual(const QStyleOptionViewItem& option, const QRectF& rect)
{
    return QRectF(QStyle::visualRect(option.direction, option.rect, rect.toAlignedRect()));
}

QColor tinted(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// The pixel size replaces whatever size the view's font had, so the fixed heights in paint fit the
// text; the font family is kept.
QFont sized(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

CallHistoryDelegate::CallHistoryDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QSize CallHistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The 400 stands in while the option has no width yet. The height is 126 for the card plus 12
    // for the gap below it.
    return {option.rect.width() > 0 ? option.rect.width() : 400, cardHeight + gap};
}

QRectF CallHistoryDelegate::cardRect(const QStyleOptionViewItem& option)
{
    // The gap belongs to the row but lies under the card. The half-pixel inset puts the one-pixel
    // border on the middle of a pixel, so it stays sharp and inside the clip: a row 138 high at 0
    // has its card from 0.5 to 125.5.
    return QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -gap - 0.5);
}

QRectF CallHistoryDelegate::videoButtonRect(const QStyleOptionViewItem& option)
{
    // Measured from the card without its half-pixel inset, so the button falls on whole pixels: in
    // a row 400 wide at the origin, its left edge is 348 and its top 74.
    const QRectF card = QRectF(option.rect).adjusted(0, 0, 0, -gap);
    return visual(option, QRectF(card.right() - padding - buttonSize, card.bottom() - padding - buttonSize, buttonSize,
                                 buttonSize));
}

QRectF CallHistoryDelegate::audioButtonRect(const QStyleOptionViewItem& option)
{
    // One button and one gap further from the end than the video button, so 304 in the same
    // 400-pixel row.
    const QRectF card = QRectF(option.rect).adjusted(0, 0, 0, -gap);
    return visual(option, QRectF(card.right() - padding - 2 * buttonSize - buttonGap,
                                 card.bottom() - padding - buttonSize, buttonSize, buttonSize));
}

void CallHistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view hands the same painter to every row, so pen, font and clip must be put back at the
    // end.
    painter->save();
    // Intersecting keeps the clip the view has set and stops long content from spilling into
    // neighbouring rows.
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect(option);
    painter->setPen(QPen(AppNeutralColors::border(dark_), 1));
    painter->setBrush(AppNeutralColors::panelCard(dark_));
    painter->drawRoundedRect(card, 18, 18);
    if (option.state & QStyle::State_HasFocus) {
        // The focus ring lies one pixel inside the border, with its radius reduced by one to stay
        // parallel to it.
        painter->setPen(QPen(tinted(AppColors::brandPrimary(), 0.6), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(card.adjusted(1, 1, -1, -1), 17, 17);
    }

    const QString name = index.data().toString();
    const qreal top = card.top() + padding;
    const QRectF avatar(card.left() + padding, card.center().y() - avatarSize / 2.0, avatarSize, avatarSize);
    const QRectF shownAvatar = visual(option, avatar);
    MessengerAvatar::paint(*painter, shownAvatar.topLeft(),
                           MessengerAvatarValues{name, avatarSize, messengerAccentFromSeed(name), false, false,
                                                 index.data(CallHistoryModel::pictureRole).toString()},
                           dark_);

    const QFont small = sized(option.font, 12, QFont::Normal);
    const QFont pillFont = sized(option.font, 12, QFont::Bold);
    const QString time = index.data(CallHistoryModel::timeRole).toString();
    const QString status = index.data(CallHistoryModel::statusRole).toString();
    const QColor statusColor = index.data(CallHistoryModel::statusColorRole).value<QColor>();
    const qreal endColumnWidth = 2 * buttonSize + buttonGap;
    const qreal columnRight = card.right() - padding;
    // AlignAbsolute stops Qt from swapping left and right by itself. The sides are already swapped
    // here, and a second swap would undo the first.
    const Qt::Alignment endAlign = Qt::AlignAbsolute | Qt::AlignVCenter
        | (option.direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight);
    const Qt::Alignment startAlign = Qt::AlignAbsolute | Qt::AlignVCenter
        | (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);

    const QFontMetricsF smallMetrics(small);
    // At least as wide as the two buttons (80) and at most 160. The extra 2 keep rounding from
    // eliding a text that fits: an advance of 100 gives 102, while 300 gives 160 and an elided
    // text.
    const qreal timeWidth = qMax(endColumnWidth, qMin<qreal>(160, smallMetrics.horizontalAdvance(time) + 2));
    const QRectF timeRect(columnRight - timeWidth, top, timeWidth, 16);
    painter->setFont(small);
    painter->setPen(AppNeutralColors::mutedText(dark_));
    painter->drawText(visual(option, timeRect), endAlign, smallMetrics.elidedText(time, Qt::ElideRight, timeWidth));

    const QFontMetricsF pillMetrics(pillFont);
    // The pill grows with its text, with 10 pixels on either side, and is not elided; the name
    // column gives way to it further down.
    const qreal pillWidth = pillMetrics.horizontalAdvance(status) + 20;
    // With the row at 0 the time ends at 32.5, so the pill runs from 40.5 to 64.5 and stays above
    // the buttons, which start at 74.
    const QRectF pill(columnRight - pillWidth, timeRect.bottom() + 8, pillWidth, 24);
    const QRectF shownPill = visual(option, pill);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tinted(statusColor, 0.12));
    painter->drawRoundedRect(shownPill, 12, 12);
    painter->setFont(pillFont);
    painter->setPen(statusColor);
    painter->drawText(shownPill, Qt::AlignCenter, status);

    const QColor primary = AppColors::brandPrimary();
    const QColor green = QColor::fromRgba(0xFF22C55E);
    // These two come back already mirrored, so they must not go through visual again.
    const QRectF audio = audioButtonRect(option);
    const QRectF video = videoButtonRect(option);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tinted(primary, 0.12));
    painter->drawEllipse(audio);
    // An inset of 9 on each side leaves an 18-pixel icon in the 36-pixel circle.
    AppIcon::paint(*painter, audio.adjusted(9, 9, -9, -9), AppIconGlyph::call, primary);
    painter->setBrush(tinted(green, 0.14));
    painter->drawEllipse(video);
    AppIcon::paint(*painter, video.adjusted(9, 9, -9, -9), AppIconGlyph::videoCall, green);

    const qreal textLeft = avatar.right() + 14;
    // The text stops before whichever reaches further in, the pill or the buttons. In a row 400
    // wide the buttons start at 303.5; a pill 90 wide starts at 293.5 and wins, so the text runs
    // from 82.5 to 281.5.
    const qreal textRight = qMin(pill.left(), columnRight - endColumnWidth) - 12;
    // A very narrow row would give a negative width, so it stops at zero.
    const qreal textWidth = qMax<qreal>(0, textRight - textLeft);
    const QFont nameFont = sized(option.font, 17, QFont::Bold);
    const QFontMetricsF nameMetrics(nameFont);
    // The name ends 3 pixels above the card's middle and the kind line's icon starts 3 below it,
    // so the two lines sit around the centre for any font height.
    const QRectF nameRect(textLeft, card.center().y() - nameMetrics.height() - 3, textWidth, nameMetrics.height());
    painter->setFont(nameFont);
    painter->setPen(AppNeutralColors::strongText(dark_));
    painter->drawText(visual(option, nameRect), startAlign, nameMetrics.elidedText(name, Qt::ElideRight, textWidth));

    const QRectF kindIcon(textLeft, nameRect.bottom() + 6, 16, 16);
    AppIcon::paint(*painter, visual(option, kindIcon),
                   index.data(CallHistoryModel::videoRole).toBool() ? AppIconGlyph::videoCall : AppIconGlyph::call,
                   statusColor);
    const QFont kindFont = sized(option.font, 13, QFont::Normal);
    const QFontMetricsF kindMetrics(kindFont);
    // The 22 is the icon's 16 plus the gap of 6. Starting 2 higher centres the 20-pixel line on
    // the icon.
    const QRectF kindRect(kindIcon.right() + 6, kindIcon.top() - 2, qMax<qreal>(0, textWidth - 22), 20);
    painter->setFont(kindFont);
    painter->setPen(AppNeutralColors::mutedText(dark_));
    painter->drawText(visual(option, kindRect), startAlign,
                      kindMetrics.elidedText(index.data(CallHistoryModel::kindRole).toString(), Qt::ElideRight,
                                             kindRect.width()));
    painter->restore();
}

bool CallHistoryDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    const QString userId = index.data(CallHistoryModel::userIdRole).toString();
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The position is in the viewport's coordinates, as is option.rect, so it can be
            // tested against the button places directly.
            const QPointF at = mouse->position();
            if (audioButtonRect(option).contains(at)) {
                Q_EMIT audioCallPressed(userId);
                return true;
            }
            if (videoButtonRect(option).contains(at)) {
                Q_EMIT videoCallPressed(userId);
                return true;
            }
        }
    }
    // Other events, and releases outside both buttons, keep the usual item behaviour.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool CallHistoryDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        if (audioButtonRect(option).contains(event->pos())) {
            // The text is looked up at each request rather than stored, so the delegate has
            // nothing to refresh after a change of language.
            QToolTip::showText(event->globalPos(), AppTranslations::text(QStringLiteral("audio_call")), view);
            return true;
        }
        if (videoButtonRect(option).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), AppTranslations::text(QStringLiteral("video_call")), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
