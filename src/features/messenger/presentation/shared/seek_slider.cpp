#include "features/messenger/presentation/shared/seek_slider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

SeekSlider::SeekSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void SeekSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled() && maximum() > minimum()) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->position().toPoint())) {
            const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
            const int span = groove.width() - handle.width();
            const int at = int(event->position().x()) - groove.x() - handle.width() / 2;
            const int value = QStyle::sliderValueFromPosition(minimum(), maximum(), at, span, option.upsideDown);
            setValue(value);
            Q_EMIT sliderMoved(value);
        }
    }
    // The handle now lies under the pointer, so the press goes on as a drag.
    QSlider::mousePressEvent(event);
}
