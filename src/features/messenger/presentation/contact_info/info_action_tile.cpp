/*
 * Turns a QAbstractButton into a hand-painted tile: the base class supplies clicks, focus and the
 * pressed state, while paintEvent draws the box, the tint, the focus ring, the icon and the label.
 * A click passes the inert check in the constructor's lambda and leaves as tapped(), so tapped()
 * is the signal that respects inertness. labelLayout is a static, side-effect-free step that picks
 * the font and line count before the label is drawn.
 */
#include "features/messenger/presentation/contact_info/info_action_tile.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"

#include <QPainter>

InfoActionTile::InfoActionTile(AppIconGlyph icon, const QString& label, bool isDark, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), dark_(isDark) {
    setText(label);
    setAccessibleName(label);
    setToolTip(label);
    setFixedHeight(tileHeight);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // An inert tile stays an enabled button and still emits clicked; only tapped() is held back
    // here.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!inert_) Q_EMIT tapped();
    });
}

void InfoActionTile::setInert(bool inert) {
    inert_ = inert;
    setCursor(inert ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void InfoActionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the 1-pixel border on whole pixels: a tile 72 wide gets a
    // box from 0.5 to 71.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(AppNeutralColors::border(dark_), 1));
    painter.setBrush(AppNeutralColors::raisedSurface(dark_));
    painter.drawRoundedRect(box, 14, 14);
    if (!inert_ && (underMouse() || isDown())) {
        QColor hover = AppColors::messengerAccentFor(dark_);
        hover.setAlphaF(isDown() ? 0.16 : 0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(box, 14, 14);
    }
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::brandPrimary(), 1.4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 13, 13);
    }
    const QRectF icon(box.center().x() - 10, 10, 20, 20);
    AppIcon::paint(painter, icon, icon_, AppColors::messengerAccentFor(dark_), layoutDirection() == Qt::RightToLeft);
    // The width measured here must equal the width of the label rectangles below, which leave 4
    // pixels on each side.
    const LabelLayout layout = labelLayout(font(), text(), width() - 8);
    painter.setFont(layout.font);
    painter.setPen(AppNeutralColors::strongText(dark_));
    const QFontMetrics metrics(layout.font);
    if (layout.lines == 2) {
        // Two lines start a little higher, so both stay inside the tile.
        const QRect label(4, 32, width() - 8, 2 * metrics.height());
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
        return;
    }
    const QRect label(4, 36, width() - 8, metrics.height());
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter, metrics.elidedText(text(), Qt::ElideRight, label.width()));
}

InfoActionTile::LabelLayout InfoActionTile::labelLayout(const QFont& tileFont, const QString& label, int width) {
    LabelLayout layout;
    layout.font = tileFont;
    layout.font.setWeight(QFont::DemiBold);
    const qreal size = tileFont.pointSizeF() * 0.92;
    // Longer words (Russian, Greek) in a quarter-width tile.
    for (qreal scale = 1.0; scale >= 0.85 - 0.001; scale -= 0.05) {
        // A 10-point tile font is tried at 9.2, 8.74, 8.28 and 7.82 points. The 0.001 of slack in
        // the loop's limit keeps the 0.85 step despite rounding.
        layout.font.setPointSizeF(size * scale);
        if (QFontMetrics(layout.font).horizontalAdvance(label) <= width) return layout;
    }
    // Two words (Arabic "الملف الشخصي") read better on two lines than any smaller.
    const QFontMetrics metrics(layout.font);
    // Measured at the smallest size tried. The width test matters because a single word wider than
    // the tile cannot wrap and would stick out.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap | Qt::AlignHCenter, label);
    if (label.trimmed().contains(QLatin1Char(' ')) && wrapped.width() <= width && wrapped.height() <= 2 * metrics.height()) {
        layout.lines = 2;
        return layout;
    }
    layout.elided = true;
    return layout;
}
