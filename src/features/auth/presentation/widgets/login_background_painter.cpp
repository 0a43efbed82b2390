#include "features/auth/presentation/widgets/login_background_painter.h"

#include "core/theme/app_colors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

qreal LoginBackgroundPainter::dotOpacity(int column, int row, int columns, int rows, qreal topOpacity) {
    return qreal((columns - column) + (rows - row)) / (columns + rows) * topOpacity;
}

void LoginBackgroundPainter::drawDots(QPainter& painter, QPointF origin, int columns, int rows, const QColor& color,
                                      qreal topOpacity) {
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            QColor dot = color;
            dot.setAlphaF(dotOpacity(i, j, columns, rows, topOpacity));
            painter.setBrush(dot);
            painter.drawEllipse(origin + QPointF(13.0 * i, 13.0 * j), 1.6, 1.6);
        }
    }
}

void LoginBackgroundPainter::paint(QPainter& painter, QSizeF size) const {
    const qreal w = size.width(), h = size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient base(0, 0, w, h);
    const QColor stops[3] = {dark_ ? QColor(0x09, 0x0E, 0x1A) : QColor(0xFC, 0xFD, 0xFF),
                             dark_ ? QColor(0x0B, 0x11, 0x20) : QColor(0xF3, 0xF5, 0xFB),
                             dark_ ? QColor(0x12, 0x18, 0x2A) : QColor(0xEE, 0xF2, 0xFF)};
    base.setColorAt(0.0, stops[0]);
    base.setColorAt(0.5, stops[1]);
    base.setColorAt(1.0, stops[2]);
    painter.fillRect(QRectF(0, 0, w, h), base);

    QLinearGradient fade(0, 0.62 * h, 0, h);
    QColor fadeEnd = dark_ ? QColor(0x0E, 0x15, 0x22) : QColor(0xF1, 0xEE, 0xFF);
    fadeEnd.setAlphaF(dark_ ? 0.20 : 0.50);
    QColor fadeStart = fadeEnd;
    fadeStart.setAlpha(0);
    fade.setColorAt(0, fadeStart);
    fade.setColorAt(1, fadeEnd);
    painter.fillRect(QRectF(0, 0.62 * h, w, 0.38 * h), fade);

    const QColor primary = AppColors::brandPrimary();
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
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }

    drawDots(painter, QPointF(18, 18), 12, 8, primary, dark_ ? 0.10 : 0.12);
    drawDots(painter, QPointF(w - 106, 86), 8, 8, primary, dark_ ? 0.07 : 0.08);
    painter.restore();
}
