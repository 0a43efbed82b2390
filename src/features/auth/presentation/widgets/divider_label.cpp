/*
 * Paints a centred caption between two horizontal lines of equal length. Text and colours are
 * stored by their setters, and the geometry is worked out afresh at each paint from the current
 * width.
 */
#include "features/auth/presentation/widgets/divider_label.h"

#include <QPainter>

DividerLabel::DividerLabel(QWidget* parent) : QWidget(parent) {
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Bold);
    setFont(f);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DividerLabel::setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void DividerLabel::setColors(const QColor& line, const QColor& text) {
    line_ = line;
    textColor_ = text;
    update();
}

QSize DividerLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_) + 64, metrics.height() + 6};
}

void DividerLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetricsF metrics(font());
    // Reserves 16 pixels on each side of the text and 20 for each line. A width of 300 leaves 228
    // for text, and below 72 the room is held at zero.
    const qreal room = qMax<qreal>(0, width() - 32 - 40);
    const QString shown = metrics.elidedText(text_, Qt::ElideRight, room);
    const qreal textWidth = metrics.horizontalAdvance(shown);
    // With a width of 300 and a text of 100, each line is 84 long, the text starts at 100 and the
    // second line at 216.
    const qreal lineWidth = (width() - textWidth - 32) / 2;
    const qreal y = height() / 2.0;
    painter.setPen(QPen(line_, 1));
    painter.drawLine(QPointF(0, y), QPointF(lineWidth, y));
    painter.drawLine(QPointF(width() - lineWidth, y), QPointF(width(), y));
    painter.setPen(textColor_);
    painter.drawText(QRectF(lineWidth + 16, 0, textWidth, height()), Qt::AlignCenter, shown);
}
