/*
 * Paints the source widget as a pixmap whose opacity and scale both come from one progress value.
 * The setters store state and ask for a repaint; draw then reads it.
 */
#include "features/messenger/presentation/shared/scale_fade_effect.h"

#include <QPainter>

ScaleFadeEffect::ScaleFadeEffect(Qt::Corner anchor, QObject* parent) : QGraphicsEffect(parent), anchor_(anchor) {}

void ScaleFadeEffect::setProgress(qreal progress) {
    const qreal bounded = qBound<qreal>(0, progress, 1);
    // qFuzzyCompare is unreliable next to zero, so both sides are shifted by one.
    if (qFuzzyCompare(bounded + 1, progress_ + 1)) return;
    progress_ = bounded;
    update();
}

void ScaleFadeEffect::setAnchor(Qt::Corner anchor) {
    if (anchor == anchor_) return;
    anchor_ = anchor;
    update();
}

void ScaleFadeEffect::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (picture.isNull()) return;
    const QRectF box(offset, picture.deviceIndependentSize());
    QPointF pivot;
    switch (anchor_) {
    case Qt::TopLeftCorner: pivot = box.topLeft(); break;
    case Qt::TopRightCorner: pivot = box.topRight(); break;
    case Qt::BottomLeftCorner: pivot = box.bottomLeft(); break;
    case Qt::BottomRightCorner: pivot = box.bottomRight(); break;
    }
    painter->save();
    painter->setOpacity(painter->opacity() * opacity());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The last translate acts first: the pivot goes to the origin, is scaled there and moves back,
    // so the anchored corner stays still. At progress 0.5 the scale is 0.97 + 0.03 * 0.5 = 0.985.
    painter->translate(pivot);
    painter->scale(scale(), scale());
    painter->translate(-pivot);
    painter->drawPixmap(offset, picture);
    painter->restore();
}
