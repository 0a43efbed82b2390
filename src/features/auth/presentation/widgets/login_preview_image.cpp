#include "features/auth/presentation/widgets/login_preview_image.h"

#include "core/theme/app_colors.h"

#include <QEasingCurve>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

LoginPreviewImage::LoginPreviewImage(QWidget* parent)
    : QWidget(parent), picture_(QStringLiteral(":/assets/privew.png")), controller_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("loginPreviewImage"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(height_);
    // One loop is there and back: 0 to 1 in 4200 ms, then 1 to 0.
    controller_->setStartValue(0.0);
    controller_->setKeyValueAt(0.5, 1.0);
    controller_->setEndValue(0.0);
    controller_->setDuration(8400);
    controller_->setLoopCount(-1);
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    connect(controller_, &QVariantAnimation::valueChanged, this, [this, easeInOut](const QVariant& v) {
        float_ = easeInOut.valueForProgress(v.toReal());
        update();
    });
}

void LoginPreviewImage::setCompact(bool compact) {
    compact_ = compact;
    update();
}

void LoginPreviewImage::setPictureHeight(int height) {
    if (height == height_) return;
    height_ = height;
    setFixedHeight(height);
}

void LoginPreviewImage::setDark(bool dark) {
    dark_ = dark;
    update();
}

bool LoginPreviewImage::isAnimating() const { return controller_->state() == QAbstractAnimation::Running; }

void LoginPreviewImage::showEvent(QShowEvent*) {
    if (controller_->state() == QAbstractAnimation::Paused) controller_->resume();
    else if (controller_->state() == QAbstractAnimation::Stopped) controller_->start();
}

void LoginPreviewImage::hideEvent(QHideEvent*) {
    if (controller_->state() == QAbstractAnimation::Running) controller_->pause();
}

void LoginPreviewImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal w = width(), h = height();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Start-side placement mirrors in right-to-left layouts.
    auto fromStart = [&](qreal x) { return rtl ? w - x : x; };

    const QPointF glowCentre = compact_ ? QPointF(w / 2, h / 2) : QPointF(fromStart(0.37 * w), 0.56 * h);
    const qreal radius = 0.72 * qMin(w, h);
    if (radius > 0) {
        QColor inner = AppColors::brandPrimary();
        inner.setAlphaF(dark_ ? 0.20 : 0.12);
        QColor outer = inner;
        outer.setAlpha(0);
        QRadialGradient glow(glowCentre, radius);
        glow.setColorAt(0, inner);
        glow.setColorAt(1, outer);
        painter.fillRect(rect(), glow);
    }
    if (picture_.isNull()) return;

    const QSizeF fitted = QSizeF(picture_.size()).scaled(QSizeF(1.62 * h, 0.96 * h).boundedTo(QSizeF(w, 0.96 * h)),
                                                         Qt::KeepAspectRatio);
    QRectF target(QPointF(0, (h - fitted.height()) / 2), fitted);
    if (compact_) target.moveLeft((w - fitted.width()) / 2);
    else if (rtl) target.moveRight(w);
    const qreal t = float_;
    const QPointF pivot = compact_ ? target.center() : QPointF(rtl ? target.right() : target.left(), target.center().y());
    painter.translate(0, offsetFor(t));
    painter.translate(pivot);
    painter.scale(scaleFor(t), scaleFor(t));
    painter.translate(-pivot);
    painter.setOpacity(dark_ ? 0.98 : 0.95);
    painter.drawImage(target, picture_);
}
