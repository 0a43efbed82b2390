/*
 * Paints a soft shadow as a stack of translucent rounded rectangles, widest first. When the caller
 * names a face that will cover part of it, paint() asks innerRegion() for the pixels surely hidden
 * and clips them out before drawing.
 */
#include "core/theme/soft_shadow.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

QRegion SoftShadow::innerRegion(const QRectF& rounded, qreal radius) {
    const auto inside = [](const QRectF& r) {
        const int left = int(std::ceil(r.left())), top = int(std::ceil(r.top()));
        const int right = int(std::floor(r.right())), bottom = int(std::floor(r.bottom()));
        return right > left && bottom > top ? QRegion(left, top, right - left, bottom - top) : QRegion();
    };
    // The union is a cross: for a 100 by 56 rectangle with radius 16, columns 16 to 84 at full
    // height plus rows 16 to 40 at full width. The corner squares stay out, so shadow still shows
    // through the rounded corners.
    return inside(rounded.adjusted(radius, 0, -radius, 0)) + inside(rounded.adjusted(0, radius, 0, -radius));
}

void SoftShadow::paint(QPainter& painter, const QRectF& shape, qreal radius, const QColor& color, qreal blur,
                       qreal offsetY, const QRectF& covered) {
    if (blur <= 0 || color.alpha() == 0) return;
    painter.save();
    if (!covered.isNull()) {
        const QRectF reach = shape.translated(0, offsetY).adjusted(-blur, -blur, blur, blur);
        const QRegion hidden = innerRegion(covered, radius);
        if (!hidden.isEmpty())
            painter.setClipRegion(QRegion(reach.toAlignedRect()).subtracted(hidden), Qt::IntersectClip);
    }
    painter.setPen(Qt::NoPen);
    const int steps = qBound(4, int(blur / 2), 14);
    const QRectF base = shape.translated(0, offsetY);
    // With blur 20 there are 10 layers: the outermost spreads 10 pixels with fade 0.09, the
    // innermost 1 pixel with fade 0.91. Their overlap builds the darker centre.
    for (int i = steps; i >= 1; --i) {
        const qreal spread = blur * i / steps * 0.5;
        const qreal fade = 1.0 - qreal(i) / (steps + 1);
        QColor layer = color;
        layer.setAlphaF(color.alphaF() * fade * fade * 2.2 / steps);
        painter.setBrush(layer);
        const QRectF r = base.adjusted(-spread, -spread * 0.6, spread, spread);
        painter.drawRoundedRect(r, radius + spread, radius + spread);
    }
    painter.restore();
}
