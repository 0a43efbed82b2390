#pragma once

#include <QColor>
#include <QRectF>
#include <QRegion>

class QPainter;

// A cheap soft shadow under a rounded rectangle: layered translucent outlines that fade
// out over `blur`, moved down by `offsetY`. Widgets keep room around the shape for it.
//
// `covered` is a rounded rectangle (of the same radius) that the caller paints over the shadow
// with a face that hides it: the layers are left out below it, where they would cost a blend of
// each layer over the face's whole area for nothing.
class SoftShadow {
public:
    static void paint(QPainter& painter, const QRectF& shape, qreal radius, const QColor& color, qreal blur,
                      qreal offsetY, const QRectF& covered = QRectF());
    // The part of a rounded rectangle that its rounded corners leave whole, in whole pixels.
    static QRegion innerRegion(const QRectF& rounded, qreal radius);
};
