#include "core/theme/soft_shadow.h"

#include <QPainter>
#include <QPainterPath>

void SoftShadow::paint(QPainter& painter, const QRectF& shape, qreal radius, const QColor& color, qreal blur,
                       qreal offsetY) {
    if (blur <= 0 || color.alpha() == 0) return;
    painter.save();
    painter.setPen(Qt::NoPen);
    const int steps = qBound(4, int(blur / 2), 14);
    const QRectF base = shape.translated(0, offsetY);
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
