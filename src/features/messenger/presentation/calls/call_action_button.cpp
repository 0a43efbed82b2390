/*
 * Draws a round call button with its label below and limits clicks to the circle. What it shows
 * comes as one Values object through setValues, which refreshes the texts, size and painting
 * together. Hover is tracked in hovered_, while pressed and focused states are asked of the base
 * class at each paint.
 */
#include "features/messenger/presentation/calls/call_action_button.h"

#include <QPainter>

#include "core/theme/app_icon.h"

CallActionButton::CallActionButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves no focus ring behind on a button that changes under it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void CallActionButton::setValues(const Values& values)
{
    // Equal values return early, so callers can pass the full set on each update without causing a
    // new layout or repaint.
    if (values == values_)
        return;
    values_ = values;
    setText(values_.label);
    setAccessibleName(values_.label);
    setToolTip(values_.label);
    // The width depends on the label, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QFont CallActionButton::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    return font;
}

QSize CallActionButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // A label 80 wide gives max(70, 88) = 88, while a short one leaves the width at 70, just over
    // the circle.
    return {qMax(circle + 4, metrics.horizontalAdvance(values_.label) + 8), circle + labelGap + metrics.height()};
}

QRectF CallActionButton::circleRect() const
{
    return QRectF((width() - circle) / 2.0, 0, circle, circle);
}

bool CallActionButton::hitButton(const QPoint& pos) const
{
    const QRectF c = circleRect();
    const QPointF d = QPointF(pos) - c.center();
    // Squared distances avoid a root. The limit is 33 * 33 = 1089, so a point 30 right of and 20
    // below the centre, at 1300, misses although it lies in the circle's square. The label is
    // outside as well.
    return d.x() * d.x() + d.y() * d.y() <= (circle / 2.0) * (circle / 2.0);
}

void CallActionButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CallActionButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CallActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF c = circleRect().adjusted(0.75, 0.75, -0.75, -0.75);
    QColor fill = values_.background;
    // Pressed is tested first, since the pointer is usually over the button while it is held down.
    if (isDown())
        fill = fill.darker(125);
    else if (hovered_)
        fill = fill.lighter(118);
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(255, 255, 255, hasFocus() ? 200 : 70), hasFocus() ? 2.0 : 1.0));
    painter.drawEllipse(c);
    // The icon is centred with (66 - 28) / 2 = 19 pixels on each side.
    const qreal inset = (circle - iconSize) / 2.0;
    AppIcon::paint(painter, circleRect().adjusted(inset, inset, -inset, -inset), values_.icon, values_.foreground);
    painter.setFont(labelFont());
    painter.setPen(Qt::white);
    const QRectF label(0, circle + labelGap, width(), height() - circle - labelGap);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, values_.label);
}
