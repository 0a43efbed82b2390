#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// A cheap soft shadow under a rounded rectangle: layered translucent outlines that fade
// out over `blur`, moved down by `offsetY`. Widgets keep room around the shape for it.
class SoftShadow {
public:
    static void paint(QPainter& painter, const QRectF& shape, qreal radius, const QColor& color, qreal blur,
                      qreal offsetY);
};
