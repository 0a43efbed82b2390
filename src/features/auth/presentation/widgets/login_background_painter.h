#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The sign-in page's backdrop: the corner-to-corner gradient, a soft fade at the bottom, a
// glow of the primary colour and two fading dot grids.
class LoginBackgroundPainter {
public:
    explicit LoginBackgroundPainter(bool dark) : dark_(dark) {}

    bool isDark() const { return dark_; }
    // Only a change of look needs a new paint; a new size always repaints anyway.
    bool shouldRepaint(const LoginBackgroundPainter& previous) const { return previous.dark_ != dark_; }

    // The smooth gradients and glow, which look the same drawn from a coarse copy; the dots,
    // which do not.
    enum class Layers { all, shading, dots };
    // Paints the backdrop of a page of `size`; only `area` of it when one is given (the part
    // being repainted), which costs by that part, not by the page.
    void paint(QPainter& painter, QSizeF size, QRectF area = QRectF(), Layers layers = Layers::all) const;
    // Dot (i, j) at origin + 13 (i, j), radius 1.6, fading from the first dot to the far corner;
    // dots outside a given `area` are left out.
    static void drawDots(QPainter& painter, QPointF origin, int columns, int rows, const QColor& color,
                         qreal topOpacity, QRectF area = QRectF());
    static qreal dotOpacity(int column, int row, int columns, int rows, qreal topOpacity);

private:
    void paintShading(QPainter& painter, QSizeF size, QRectF part, const QColor& primary) const;

    bool dark_;
};
