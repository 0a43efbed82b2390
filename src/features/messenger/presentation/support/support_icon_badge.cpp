/*
 * Paints an icon centred on a rounded square, with every measure taken from the side given at
 * construction. The setters only store a value and ask for a repaint; colours are looked up afresh
 * in each paint.
 */
#include "features/messenger/presentation/support/support_icon_badge.h"

#include "core/theme/app_icon.h"
#include "features/messenger/presentation/support/support_look.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

SupportIconBadge::SupportIconBadge(AppIconGlyph glyph, int side, QWidget* parent)
    : QWidget(parent), glyph_(glyph), side_(side) {
    setFixedSize(side, side);
}

void SupportIconBadge::setDark(bool dark) {
    dark_ = dark;
    update();
}

void SupportIconBadge::setGlyph(AppIconGlyph glyph) {
    glyph_ = glyph;
    update();
}

void SupportIconBadge::paintEvent(QPaintEvent*) {
    const SupportLook look = SupportLook::forDark(dark_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, width(), height());
    fill.setColorAt(0, look.accentAt(dark_ ? 0.30 : 0.18));
    fill.setColorAt(1, look.accentAt(dark_ ? 0.12 : 0.06));
    QPainterPath path;
    // The radius and icon scale with the side: a side of 40 gives a radius of 12 and an icon of
    // 20.8, placed 9.6 from each edge.
    const qreal radius = side_ * 0.3;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    p.fillPath(path, fill);
    const qreal icon = side_ * 0.52;
    AppIcon::paint(p, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), glyph_, look.accent,
                   layoutDirection() == Qt::RightToLeft);
}
