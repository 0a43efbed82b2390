/*
 * Draws one image scaled by zoom_ over its fitted size, with pan_ as the offset of the picture's
 * centre from the view's centre, in view pixels. imageRect works out the drawn rectangle from
 * these two and the current widget size, so no geometry is stored. The wheel and drag handlers
 * change the state, then call clampPan and then update.
 */
#include "features/messenger/presentation/contact_info/pan_zoom_image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

PanZoomImageView::PanZoomImageView(QWidget* parent) : QWidget(parent) { setCursor(Qt::OpenHandCursor); }

void PanZoomImageView::setImage(const QImage& image) {
    image_ = image;
    zoom_ = 1.0;
    pan_ = {};
    update();
}

QRectF PanZoomImageView::fittedRect() const {
    if (image_.isNull() || width() <= 0 || height() <= 0) return {};
    const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

QRectF PanZoomImageView::imageRect() const {
    const QRectF fitted = fittedRect();
    if (fitted.isEmpty()) return {};
    const QSizeF scaled = fitted.size() * zoom_;
    const QPointF centre = QRectF(rect()).center() + pan_;
    return QRectF(centre - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
}

// Lets the picture move only as far as it overhangs the view: 1000 wide in a 600-wide view allows
// 200 either way. An axis that fits gets a limit of 0 and so stays centred.
void PanZoomImageView::clampPan() {
    const QSizeF scaled = fittedRect().size() * zoom_;
    const qreal maxX = qMax<qreal>(0, (scaled.width() - width()) / 2);
    const qreal maxY = qMax<qreal>(0, (scaled.height() - height()) / 2);
    pan_.setX(qBound(-maxX, pan_.x(), maxX));
    pan_.setY(qBound(-maxY, pan_.y(), maxY));
}

void PanZoomImageView::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), image_);
}

void PanZoomImageView::wheelEvent(QWheelEvent* event) {
    if (image_.isNull()) return;
    const qreal steps = event->angleDelta().y() / 120.0;
    const qreal next = qBound<qreal>(1.0, zoom_ * std::pow(1.2, steps), maxZoom);
    // Keep the point under the pointer where it is.
    const QPointF centre = QRectF(rect()).center() + pan_;
    const QPointF offset = event->position() - centre;
    // Uses the old zoom_, so it must run before the assignment below. With an offset of 100 and a
    // zoom from 1 to 1.2, the centre moves by 100 - 120 = -20, and the point stays put.
    pan_ += offset - offset * (next / zoom_);
    zoom_ = next;
    clampPan();
    update();
    event->accept();
}

void PanZoomImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void PanZoomImageView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    pan_ += event->position() - dragFrom_;
    // Moving the start along makes each event add only the step since the previous one.
    dragFrom_ = event->position();
    clampPan();
    update();
}

void PanZoomImageView::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
}

void PanZoomImageView::mouseDoubleClickEvent(QMouseEvent*) {
    zoom_ = 1.0;
    pan_ = {};
    update();
}
