/*
 * Animates a value towards 0 or 1 whenever the flag flips, storing it and repainting the widget at
 * each step.
 */
#include "core/theme/hover_animation.h"

#include <QVariantAnimation>
#include <QWidget>

HoverAnimation::HoverAnimation(QWidget* widget, int durationMs, QEasingCurve curve)
    : QObject(widget), widget_(widget), animation_(new QVariantAnimation(this)) {
    animation_->setDuration(durationMs);
    animation_->setEasingCurve(curve);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        value_ = v.toReal();
        widget_->update();
    });
}

void HoverAnimation::setTarget(bool on) {
    if (on == on_) return;
    on_ = on;
    animation_->stop();
    // Starts from the present value, so a reversal at 0.4 runs from 0.4 back to 0 without a jump.
    animation_->setStartValue(value_);
    animation_->setEndValue(on ? 1.0 : 0.0);
    animation_->start();
}

void HoverAnimation::setImmediately(bool on) {
    on_ = on;
    animation_->stop();
    value_ = on ? 1.0 : 0.0;
    widget_->update();
}
