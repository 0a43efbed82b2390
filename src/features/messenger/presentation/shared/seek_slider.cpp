/*
 * Draws a horizontal slider through a style sheet built from the stored track, and turns a left
 * press beside the handle into a jump of the value. The sheet is built again when a track is set
 * or the layout direction changes.
 */
#include "features/messenger/presentation/shared/seek_slider.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

SeekSlider::SeekSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void SeekSlider::setTrack(const Track& track) {
    track_ = track;
    applyTrack();
}

void SeekSlider::applyTrack() {
    if (!track_) return;
    const Track& t = *track_;
    const QString played = layoutDirection() == Qt::RightToLeft ? QStringLiteral("add-page") : QStringLiteral("sub-page");
    // With thickness 4 and handle 12 the margin is -((12 - 4 + 1) / 2) = -4px, so the handle
    // stands out 4px above and below the groove.
    setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: %1px; background: %2; border-radius: %3px; }"
                                 "QSlider::%4:horizontal { background: %5; border-radius: %3px; }"
                                 "QSlider::handle:horizontal { background: %5; width: %6px; margin: -%7px 0; border-radius: %8px; }")
                      .arg(t.thickness)
                      .arg(t.rest.name(QColor::HexArgb))
                      .arg(t.thickness / 2)
                      .arg(played, t.played.name(QColor::HexArgb))
                      .arg(t.handle)
                      .arg((t.handle - t.thickness + 1) / 2)
                      .arg(t.handle / 2));
}

void SeekSlider::changeEvent(QEvent* event) {
    QSlider::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) applyTrack();
}

void SeekSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled() && maximum() > minimum()) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->position().toPoint())) {
            const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
            // The handle's left edge can travel the groove less one handle width, and half a
            // handle is taken off to centre it on the pointer. Groove 200 at x 0, handle 12: a
            // press at 100 gives 94 of 188, the middle.
            const int span = groove.width() - handle.width();
            const int at = int(event->position().x()) - groove.x() - handle.width() / 2;
            const int value = QStyle::sliderValueFromPosition(minimum(), maximum(), at, span, option.upsideDown);
            setValue(value);
            // The slider is not pressed yet, so setValue alone would not emit sliderMoved, and
            // listeners to drags would miss the jump.
            Q_EMIT sliderMoved(value);
        }
    }
    // The handle now lies under the pointer, so the press goes on as a drag.
    QSlider::mousePressEvent(event);
}
