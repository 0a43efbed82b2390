/*
 * Draws a round translucent button by hand, so that hovering, pressing and keyboard focus share
 * one brighter look, and repaints it when the glyph is swapped.
 */
#include "features/messenger/presentation/contact_info/viewer_icon_button.h"

#include "core/theme/app_icon.h"

#include <QPainter>

ViewerIconButton::ViewerIconButton(AppIconGlyph icon, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
    setFixedSize(side, side);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ViewerIconButton::setGlyph(AppIconGlyph icon) {
    if (icon_ == icon) return;
    icon_ = icon;
    update();
}

void ViewerIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the 1-pixel outline inside the widget: with a side of 42
    // the circle runs from 0.5 to 41.5.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool lit = underMouse() || isDown() || hasFocus();
    painter.setPen(QPen(QColor(255, 255, 255, lit ? 80 : 31), 1));
    painter.setBrush(QColor(0, 0, 0, lit ? 150 : 117));
    painter.drawEllipse(circle);
    const QPointF c = circle.center();
    AppIcon::paint(painter, QRectF(c.x() - 10, c.y() - 10, 20, 20), icon_, Qt::white,
                   layoutDirection() == Qt::RightToLeft);
}
