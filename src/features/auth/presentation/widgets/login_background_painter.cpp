/*
 * Draws the sign-in backdrop straight through the caller's QPainter and keeps no pixels. paint()
 * narrows the work to the requested part, then has paintShading() fill the base, the bottom fade
 * and the glow before drawDots() lays two grids over them. All positions come from the full page
 * size and not from the part, so pieces painted at different times join without a seam.
 */
#include "features/auth/presentation/widgets/login_background_painter.h"

#include "core/theme/app_colors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

// Falls linearly with column + row: in a 12 by 8 grid dot (0, 0) gets the full topOpacity and dot
// (11, 7) gets (1 + 1) / 20, a tenth of it. The two counts must not add up to zero.
qreal LoginBackgroundPainter::dotOpacity(int column, int row, int columns, int rows, qreal topOpacity) {
    return qreal((columns - column) + (rows - row)) / (columns + rows) * topOpacity;
}

void LoginBackgroundPainter::drawDots(QPainter& painter, QPointF origin, int columns, int rows, const QColor& color,
                                      qreal topOpacity, QRectF area) {
    constexpr qreal radius = 1.6;
    // Pen and brush are left changed on return; paint() shields its caller with save() and
    // restore().
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const QPointF centre = origin + QPointF(13.0 * i, 13.0 * j);
            // The test takes the dot's bounding square, so a dot that straddles the edge of the
            // area is still drawn whole; cutting it there is left to the painter's own clip.
            if (!area.isNull() && !area.intersects(QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius))))
                continue;
            QColor dot = color;
            dot.setAlphaF(dotOpacity(i, j, columns, rows, topOpacity));
            painter.setBrush(dot);
            painter.drawEllipse(centre, radius, radius);
        }
    }
}

void LoginBackgroundPainter::paint(QPainter& painter, QSizeF size, QRectF area, Layers layers) const {
    const qreal w = size.width(), h = size.height();
    const QRectF page(0, 0, w, h);
    const QRectF part = area.isNull() ? page : area.intersected(page);
    if (part.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = AppColors::brandPrimary();
    if (layers != Layers::dots) paintShading(painter, size, part, primary);
    if (layers != Layers::shading) {
        drawDots(painter, QPointF(18, 18), 12, 8, primary, dark_ ? 0.10 : 0.12, part);
        // The last column's centre lies 7 * 13 = 91 right of the origin, at w - 15, so this grid
        // keeps to the right edge at every width.
        drawDots(painter, QPointF(w - 106, 86), 8, 8, primary, dark_ ? 0.07 : 0.08, part);
    }
    painter.restore();
}

void LoginBackgroundPainter::paintShading(QPainter& painter, QSizeF size, QRectF part, const QColor& primary) const {
    const qreal w = size.width(), h = size.height();
    QLinearGradient base(0, 0, w, h);
    const QColor stops[3] = {dark_ ? QColor(0x09, 0x0E, 0x1A) : QColor(0xFC, 0xFD, 0xFF),
                             dark_ ? QColor(0x0B, 0x11, 0x20) : QColor(0xF3, 0xF5, 0xFB),
                             dark_ ? QColor(0x12, 0x18, 0x2A) : QColor(0xEE, 0xF2, 0xFF)};
    base.setColorAt(0.0, stops[0]);
    base.setColorAt(0.5, stops[1]);
    base.setColorAt(1.0, stops[2]);
    painter.fillRect(part, base);

    QLinearGradient fade(0, 0.62 * h, 0, h);
    QColor fadeEnd = dark_ ? QColor(0x0E, 0x15, 0x22) : QColor(0xF1, 0xEE, 0xFF);
    fadeEnd.setAlphaF(dark_ ? 0.20 : 0.50);
    // Both ends share one colour and differ only in alpha, so the fade changes in strength and not
    // in hue.
    QColor fadeStart = fadeEnd;
    fadeStart.setAlpha(0);
    fade.setColorAt(0, fadeStart);
    fade.setColorAt(1, fadeEnd);
    painter.fillRect(QRectF(0, 0.62 * h, w, 0.38 * h).intersected(part), fade);

    // On a 1000 by 800 page the radius is 464 around (720, 336).
    const qreal radius = 0.58 * qMin(w, h);
    if (radius > 0) {
        const QPointF centre(0.72 * w, 0.42 * h);
        QRadialGradient glow(centre, radius);
        QColor inner = primary;
        inner.setAlphaF(dark_ ? 0.09 : 0.08);
        QColor outer = primary;
        outer.setAlpha(0);
        glow.setColorAt(0, inner);
        glow.setColorAt(1, outer);
        // Past its rim the gradient is transparent: filling the circle's square is the circle.
        const QRectF square(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        painter.fillRect(square.intersected(part), glow);
    }
}
