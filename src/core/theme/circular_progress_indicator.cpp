/*
 * Draws a turning arc from one number, the phase, which a looping animation carries from 0 to 1
 * every 1.4 seconds. Each step stores the phase and asks for a repaint, and painting derives both
 * angle and length from it. The watch alone starts and stops the animation, so a hidden spinner
 * costs no ticks.
 */
#include "core/theme/circular_progress_indicator.h"

#include "core/theme/app_colors.h"
#include "core/theme/on_screen_watch.h"

#include <QPainter>
#include <QVariantAnimation>

CircularProgressIndicator::CircularProgressIndicator(QWidget* parent, int diameter, qreal strokeWidth)
    : QWidget(parent), diameter_(diameter), strokeWidth_(strokeWidth), animation_(new QVariantAnimation(this)),
      onScreen_(new OnScreenWatch(this)) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(1400);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toReal();
        update();
    });
    connect(onScreen_, &OnScreenWatch::changed, this, [this](bool onScreen) {
        if (onScreen) animation_->start();
        else animation_->stop();
    });
}

bool CircularProgressIndicator::isSpinning() const { return animation_->state() == QAbstractAnimation::Running; }

void CircularProgressIndicator::setColor(const QColor& color) {
    color_ = color;
    update();
}


void CircularProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color_.isValid() ? color_ : AppColors::brandPrimary(), strokeWidth_, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // The pen is centred on the arc's path, so half its width lies outside; 2.6 gives an inset of
    // 1.8.
    const qreal inset = strokeWidth_ / 2 + 0.5;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The arc grows and shrinks while it turns, like the platform spinners.
    const qreal sweep = 40 + 230 * (phase_ < 0.5 ? phase_ * 2 : (1 - phase_) * 2);
    // Two whole turns per loop, so phase 1 meets phase 0 without a jump.
    const qreal start = -360 * phase_ * 2;
    // Qt counts sixteenths of a degree, negative being clockwise. Phase 0.25 gives start -180 and
    // sweep 155, passed as -2880 and -2480.
    painter.drawArc(box, int(start * 16), int(-sweep * 16));
}
