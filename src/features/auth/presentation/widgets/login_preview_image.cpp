#include "features/auth/presentation/widgets/login_preview_image.h"

#include "core/media/picture_scaler.h"
#include "core/theme/app_colors.h"
#include "core/theme/on_screen_watch.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

#include <cmath>
#include <cstring>


namespace {
// One loop is there and back: 0 to 1 in 4200 ms, then 1 to 0.
constexpr qint64 loopMs = 8400;
// The motion is looked ahead at this step for the next whole-pixel change...
constexpr int lookAheadStepMs = 4;
// ...but never further than this, so a widget without a size yet is looked at again soon.
constexpr int longestWaitMs = 500;
constexpr int filterBandRows = 64;
// The coarse shading's pixels, in device pixels each way.
constexpr int shadingStep = 4;
const QString pictureAsset = QStringLiteral(":/assets/privew.png");
}  // namespace

LoginPreviewImage::LoginPreviewImage(QWidget* parent)
    : QWidget(parent), pictureSize_(PictureScaler::pngSize(pictureAsset)), easeInOut_(QEasingCurve::BezierSpline),
      ticker_(new QTimer(this)), onScreen_(new OnScreenWatch(this)) {
    setObjectName(QStringLiteral("loginPreviewImage"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(height_);
    easeInOut_.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    ticker_->setSingleShot(true);
    ticker_->setTimerType(Qt::PreciseTimer);
    connect(ticker_, &QTimer::timeout, this, &LoginPreviewImage::tick);
    connect(onScreen_, &OnScreenWatch::changed, this, &LoginPreviewImage::setRunning);
}

qreal LoginPreviewImage::floatAt(qint64 ms) const {
    const qreal progress = qreal(ms % loopMs) / loopMs;
    return easeInOut_.valueForProgress(progress < 0.5 ? 2 * progress : 2 - 2 * progress);
}

qint64 LoginPreviewImage::elapsedMs() const { return elapsedBefore_ + (clock_.isValid() ? clock_.elapsed() : 0); }

// Asked many times at each tick's look-ahead: kept for the placement it was worked out for.
int LoginPreviewImage::motionSteps() const {
    const StepsKey key{size(), compact_, layoutDirection() == Qt::RightToLeft};
    if (stepsKey_ && *stepsKey_ == key) return steps_;
    const QRect low = pictureRectFor(0), high = pictureRectFor(1);
    const int travel = qMax(qMax(qAbs(high.top() - low.top()), qAbs(high.bottom() - low.bottom())),
                            qMax(qAbs(high.left() - low.left()), qAbs(high.right() - low.right())));
    stepsKey_ = key;
    steps_ = qMax(1, travel);
    return steps_;
}

qreal LoginPreviewImage::steppedFloatAt(qint64 ms) const {
    const int steps = motionSteps();
    return qRound(floatAt(ms) * steps) / qreal(steps);
}

// Wakes only when the drawn picture moves on by a step, a pixel of its fastest edge: sampling
// the motion at a display's rate would wake the process sixty times a second to draw the same
// picture, and letting each edge and the size change at moments of their own would draw it
// twice as often as the motion needs.
void LoginPreviewImage::tick() {
    if (!clock_.isValid()) return;
    const qint64 now = elapsedMs();
    const qreal t = steppedFloatAt(now);
    setFloatValue(t);
    int wait = lookAheadStepMs;
    while (wait < longestWaitMs && steppedFloatAt(now + wait) == t) wait += lookAheadStepMs;
    ticker_->start(wait);
}

void LoginPreviewImage::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    relayout();
}

void LoginPreviewImage::setPictureHeight(int height) {
    if (height == height_) return;
    height_ = height;
    setFixedHeight(height);
}

void LoginPreviewImage::setDark(bool dark) {
    dark_ = dark;
    // The primary colour may have changed with the look as well.
    invalidateBackdrop();
}

void LoginPreviewImage::setBackdrop(QWidget* owner, BackdropPainter paint) {
    backdropOwner_ = owner;
    paintBackdrop_ = std::move(paint);
    const bool opaque = owner && paintBackdrop_;
    setAttribute(Qt::WA_TranslucentBackground, !opaque);
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    invalidateBackdrop();
}

void LoginPreviewImage::invalidateBackdrop() {
    shading_ = QImage();
    update();
}

qint64 LoginPreviewImage::keptImageBytes() const { return base_.sizeInBytes() + shading_.sizeInBytes(); }

bool LoginPreviewImage::isAnimating() const { return clock_.isValid(); }

void LoginPreviewImage::setFloatValue(qreal t) {
    float_ = t;
    const QRect next = pictureRectFor(t);
    if (next == drawn_) return;
    update(drawn_.united(next));
    drawn_ = next;
}

QRect LoginPreviewImage::pictureRectFor(qreal t) const {
    if (pictureSize_.isEmpty()) return {};
    const qreal w = width(), h = height();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QSizeF fitted = QSizeF(pictureSize_).scaled(QSizeF(qMin(1.62 * h, w), 0.96 * h), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, (h - fitted.height()) / 2), fitted);
    // Start-side placement mirrors in right-to-left layouts.
    if (compact_) target.moveLeft((w - fitted.width()) / 2);
    else if (rtl) target.moveRight(w);
    const QPointF pivot = compact_ ? target.center() : QPointF(rtl ? target.right() : target.left(), target.center().y());
    const qreal scale = scaleFor(t);
    const QPointF topLeft = pivot + (target.topLeft() - pivot) * scale + QPointF(0, offsetFor(t));
    // Left and top, width and height are rounded apart, so a move alone never changes the size.
    return QRect(qRound(topLeft.x()), qRound(topLeft.y()), qRound(fitted.width() * scale),
                 qRound(fitted.height() * scale));
}

void LoginPreviewImage::relayout() {
    shading_ = QImage();
    base_ = QImage();
    drawn_ = pictureRectFor(float_);
    update();
    // The next change may now come sooner.
    tick();
}

void LoginPreviewImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void LoginPreviewImage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) relayout();
    QWidget::changeEvent(event);
}

// The motion runs only while the picture can be seen and goes on from where it stopped.
void LoginPreviewImage::setRunning(bool running) {
    if (running == clock_.isValid()) return;
    if (running) {
        clock_.start();
        tick();
        return;
    }
    elapsedBefore_ = elapsedMs();
    clock_.invalidate();
    ticker_->stop();
}

// Where the preview reaches past its owner (the page scrolled it under an edge) the owner paints
// nothing; the filtered copy would blend that in along the edge, so the last coarse pixels the
// owner painted are carried on to the border instead.
void LoginPreviewImage::extendShadingBeyond(const QRect& owner) {
    const qreal scale = devicePixelRatioF() / shadingStep;
    const int w = shading_.width(), h = shading_.height();
    // The coarse pixels whose centres lie on the owner.
    const int left = qBound(0, int(std::ceil(owner.left() * scale - 0.5)), w - 1);
    const int right = qBound(left, int(std::floor((owner.right() + 1) * scale - 0.5)), w - 1);
    const int top = qBound(0, int(std::ceil(owner.top() * scale - 0.5)), h - 1);
    const int bottom = qBound(top, int(std::floor((owner.bottom() + 1) * scale - 0.5)), h - 1);
    const qsizetype rowBytes = qsizetype(w) * 4;
    for (int y = 0; y < h; ++y) {
        const int from = qBound(top, y, bottom);
        if (from != y) std::memcpy(shading_.scanLine(y), shading_.constScanLine(from), rowBytes);
        auto* row = reinterpret_cast<QRgb*>(shading_.scanLine(y));
        for (int x = 0; x < left; ++x) row[x] = row[left];
        for (int x = right + 1; x < w; ++x) row[x] = row[right];
    }
}

void LoginPreviewImage::renderShading(QPoint at) {
    const qreal ratio = devicePixelRatioF();
    const QSize device = size() * ratio;
    const bool opaque = backdropOwner_ && paintBackdrop_;
    // One more coarse pixel than the size needs, so that the filtered copy covers every edge.
    shading_ = QImage((device.width() + shadingStep - 1) / shadingStep + 1, (device.height() + shadingStep - 1) / shadingStep + 1,
                      opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    shading_.fill(Qt::transparent);
    shadingAt_ = at;
    shadingSize_ = size();
    shadingPrimary_ = AppColors::brandPrimary();
    QPainter painter(&shading_);
    painter.scale(ratio / shadingStep, ratio / shadingStep);
    const QRect whole(QPoint(0, 0), QSize(shading_.width(), shading_.height()) * shadingStep / ratio);
    if (opaque) {
        painter.save();
        painter.translate(-at);
        paintBackdrop_(painter, whole.translated(at), true);
        painter.restore();
        painter.end();
        extendShadingBeyond(QRect(-at, backdropOwner_->size()));
        painter.begin(&shading_);
        painter.scale(ratio / shadingStep, ratio / shadingStep);
    }
    const qreal w = width(), h = height();
    const qreal radius = 0.72 * qMin(w, h);
    if (radius <= 0) return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QPointF centre = compact_ ? QPointF(w / 2, h / 2) : QPointF(rtl ? w - 0.37 * w : 0.37 * w, 0.56 * h);
    QColor inner = shadingPrimary_;
    inner.setAlphaF(dark_ ? 0.20 : 0.12);
    QColor outer = inner;
    outer.setAlpha(0);
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, inner);
    glow.setColorAt(1, outer);
    painter.fillRect(whole, glow);
}

void LoginPreviewImage::renderPicture(QSize size) {
    // The picture only ever shrinks or grows a little below the largest size it is drawn at:
    // the big asset is scaled down to that size once, and each step of the motion draws it
    // from there, filtered, at the step's size. Nearly every step changes the size, so a copy
    // at the current size would cost a megabyte and save nothing.
    const QSize largest = pictureRectFor(1).size().expandedTo(size) * devicePixelRatioF();
    // Shrunk as it is decoded: at full size the asset weighs megabytes.
    base_ = PictureScaler::readPngShrunk(pictureAsset, largest);
}

void LoginPreviewImage::paintEvent(QPaintEvent* event) {
    // Taken again once the preview sits elsewhere on its owner (the page scrolled).
    const QPoint at = backdropOwner_ ? mapTo(backdropOwner_, QPoint(0, 0)) : QPoint();
    if (shading_.isNull() || shadingSize_ != size() || shadingAt_ != at || shadingPrimary_ != AppColors::brandPrimary())
        renderShading(at);
    QPainter painter(this);
    const QRect area = event->rect();
    const qreal ratio = devicePixelRatioF();
    const QRectF shadingRect(QPointF(0, 0), QSizeF(shading_.size()) * shadingStep / ratio);
    // In bands: the raster engine hands a fill or a filtered draw of more rows than this to its
    // thread pool, whose wake-ups cost more CPU than the work itself at this size.
    for (int top = area.top(); top <= area.bottom(); top += filterBandRows) {
        const QRect band(area.left(), top, area.width(), qMin(filterBandRows, area.bottom() + 1 - top));
        painter.setClipRect(band);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(shadingRect, shading_);
        if (backdropOwner_ && paintBackdrop_) {
            painter.save();
            painter.translate(-at);
            paintBackdrop_(painter, band.translated(at), false);
            painter.restore();
        }
    }
    if (drawn_.isEmpty()) return;
    if (base_.isNull()) renderPicture(drawn_.size());
    painter.setOpacity(dark_ ? 0.98 : 0.95);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect picture = drawn_.intersected(area);
    for (int top = picture.top(); top <= picture.bottom(); top += filterBandRows) {
        painter.setClipRect(QRect(picture.left(), top, picture.width(), filterBandRows));
        painter.drawImage(QRectF(drawn_), base_);
    }
}
