/*
 * Lays the step views out in one column with a single one shown, and crossfades when the step
 * changes. setStep grabs the old view into a pixmap on an overlay label, so the real view can be
 * hidden at once while its picture fades over the incoming one. One animation value drives both
 * opacity effects, and finishFade clears the picture and the effects, whether the fade ran out or
 * was cut short.
 */
#include "features/auth/presentation/widgets/sign_up_step_panel.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

SignUpStepPanel::SignUpStepPanel(QWidget* parent)
    : QWidget(parent), outgoing_(new QLabel(this)), outgoingEffect_(new QGraphicsOpacityEffect(outgoing_)),
      fade_(new QVariantAnimation(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    outgoing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    outgoing_->setGraphicsEffect(outgoingEffect_);
    outgoing_->hide();
    fade_->setDuration(180);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const qreal t = v.toReal();
        outgoingEffect_->setOpacity(1 - t);
        if (incomingEffect_) incomingEffect_->setOpacity(t);
    });
    connect(fade_, &QVariantAnimation::finished, this, &SignUpStepPanel::finishFade);
}

void SignUpStepPanel::addStep(QWidget* view) {
    view->setParent(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(view);
    // The count before the append is this view's index, so only the view that matches step_ starts
    // shown.
    view->setVisible(views_.size() == step_);
    views_.append(view);
}

QWidget* SignUpStepPanel::currentView() const { return views_.value(step_); }

bool SignUpStepPanel::isFading() const { return fade_->state() == QAbstractAnimation::Running; }

void SignUpStepPanel::setStep(int step) {
    if (step == step_ || step < 0 || step >= views_.size()) return;
    if (isFading()) {
        // Stopping early does not emit finished, so the clean-up is called by hand before the next
        // picture is taken.
        fade_->stop();
        finishFade();
    }
    QWidget* old = views_[step_];
    // Without an old view on screen there is nothing to fade from, and the change is immediate.
    const bool animate = isVisible() && old->isVisible();
    if (animate) {
        outgoing_->setPixmap(old->grab());
        outgoing_->setGeometry(old->geometry().topLeft().x(), old->geometry().topLeft().y(), old->width(), old->height());
    }
    old->hide();
    step_ = step;
    QWidget* incoming = views_[step_];
    incoming->show();
    if (!animate) return;
    if (incoming->graphicsEffect() == nullptr) {
        incomingEffect_ = new QGraphicsOpacityEffect(incoming);
        incoming->setGraphicsEffect(incomingEffect_);
    }
    // The incoming view starts fully transparent, so it does not flash in whole before the first
    // tick.
    incomingEffect_->setOpacity(0);
    outgoingEffect_->setOpacity(1);
    outgoing_->show();
    outgoing_->raise();
    fade_->start();
}

void SignUpStepPanel::finishFade() {
    outgoing_->hide();
    outgoing_->clear();
    // The effect renders off screen; the settled view draws directly again.
    for (QWidget* view : views_) view->setGraphicsEffect(nullptr);
    incomingEffect_ = nullptr;
}
