/*
 * Fills a circle in a fixed square with the stored colour; setting the same colour again returns
 * early and costs no repaint.
 */
#include "features/messenger/presentation/shared/presence_dot.h"

#include <QPainter>

PresenceDot::PresenceDot(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(7, 7);
}

void PresenceDot::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void PresenceDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(rect());
}
