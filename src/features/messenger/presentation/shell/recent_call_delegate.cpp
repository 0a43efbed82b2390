/*
 * Paints one row of a call list as a rounded card: a tinted circle with a call or video icon, then
 * the name above the time. The model supplies these through its roles, and dark_ picks the
 * colours. Positions are worked out left to right and mirrored just before drawing.
 */
#include "features/messenger/presentation/shell/recent_call_delegate.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/shell/recent_calls_model.h"

#include <QPainter>
#include <QStyle>

RecentCallDelegate::RecentCallDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize RecentCallDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The row includes the gap below its card, which paint() leaves empty. Before the view has
    // given a width, 200 stands in.
    return {option.rect.width() > 0 ? option.rect.width() : 200, cardHeight + cardGap};
}

void RecentCallDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a 1-pixel outline on whole pixels.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -cardGap - 0.5);
    // The keyboard's card is drawn in the accent.
    const bool focused = option.state & QStyle::State_HasFocus;
    painter->setPen(QPen(focused ? AppColors::messengerAccentFor(dark_) : AppNeutralColors::border(dark_), focused ? 2 : 1));
    painter->setBrush(AppNeutralColors::raisedSurface(dark_));
    painter->drawRoundedRect(card, 14, 14);
    // Mirrors within the row for right-to-left: in a row 200 wide starting at 0, x 12 to 49
    // becomes 151 to 188. Rounding outward to whole pixels may widen the rectangle slightly.
    const auto visual = [&](const QRectF& r) {
        return QRectF(QStyle::visualRect(option.direction, option.rect, r.toAlignedRect()));
    };
    const QColor primary = AppColors::brandPrimary();
    const QRectF circle(card.left() + 12, card.center().y() - 18, 36, 36);
    QColor tint = primary;
    tint.setAlphaF(0.12);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    const QRectF shownCircle = visual(circle);
    painter->drawEllipse(shownCircle);
    const bool video = index.data(RecentCallsModel::videoRole).toBool();
    AppIcon::paint(*painter, shownCircle.adjusted(9, 9, -9, -9), video ? AppIconGlyph::videoCall : AppIconGlyph::call,
                   primary);
    // Text starts 60 from the card's left edge: 12 margin, 36 circle, 12 gap.
    const qreal left = circle.right() + 12;
    const QRectF nameRect(left, card.top() + 11, card.right() - 12 - left, 20);
    const QRectF timeRect(left, nameRect.bottom() + 2, nameRect.width(), 18);
    // The rectangles are already mirrored, so AlignAbsolute keeps Qt from flipping the alignment a
    // second time.
    const Qt::Alignment start = Qt::AlignVCenter | Qt::AlignAbsolute |
                                (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    QFont bold = option.font;
    bold.setPixelSize(14);
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    painter->setPen(AppNeutralColors::strongText(dark_));
    // Elided with the metrics of the font that draws it, so the cut matches the painted width.
    painter->drawText(visual(nameRect), start,
                      QFontMetricsF(bold).elidedText(index.data().toString(), Qt::ElideRight, nameRect.width()));
    QFont small = option.font;
    small.setPixelSize(12);
    painter->setFont(small);
    painter->setPen(AppNeutralColors::mutedText(dark_));
    painter->drawText(visual(timeRect), start,
                      QFontMetricsF(small).elidedText(index.data(RecentCallsModel::timeRole).toString(), Qt::ElideRight,
                                                      timeRect.width()));
    painter->restore();
}
