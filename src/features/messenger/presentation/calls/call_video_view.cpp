/*
 * Keeps the latest frame delivered to the sink as an image and paints it, or paints a letter on a
 * gradient when there is nothing to show. Frames arrive through the sink's signal, are converted
 * once in takeFrame and wait there for paintEvent. The setters only store what painting needs and
 * schedule a repaint.
 */
#include "features/messenger/presentation/calls/call_video_view.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVideoFrame>
#include <QVideoSink>

#include "core/theme/app_icon.h"

CallVideoView::CallVideoView(QWidget* parent)
    : QWidget(parent)
    , sink_(new QVideoSink(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(sink_, &QVideoSink::videoFrameChanged, this, &CallVideoView::takeFrame);
}

void CallVideoView::takeFrame(const QVideoFrame& frame)
{
    // An invalid frame clears the picture, so the view returns to the letter instead of freezing
    // on the last image.
    frame_ = frame.isValid() ? frame.toImage() : QImage();
    // The image is stored even while the view is hidden or frames are off, which keeps hasFrame()
    // current; only the repaint is skipped.
    if (showsFrames_ && isVisible())
        update();
}

void CallVideoView::setPlaceholder(const QString& letter, bool showsFrames)
{
    if (letter == letter_ && showsFrames == showsFrames_)
        return;
    letter_ = letter;
    showsFrames_ = showsFrames;
    update();
}

void CallVideoView::setCornerRadius(qreal radius)
{
    radius_ = radius;
    update();
}

void CallVideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    if (radius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(area, radius_, radius_);
        painter.setClipPath(clip);
    }
    if (showsFrames_ && !frame_.isNull()) {
        painter.fillRect(area, Qt::black);
        // Covering crops instead of leaving bars: a 640x480 frame in a 220x150 area scales to
        // 220x165, so 7.5 pixels fall outside at the top and at the bottom.
        const QSizeF covered = QSizeF(frame_.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(area.center().x() - covered.width() / 2, area.center().y() - covered.height() / 2,
                            covered.width(), covered.height());
        painter.drawImage(target, frame_);
        return;
    }
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(0xFF1E293B));
    gradient.setColorAt(1, QColor::fromRgba(0xFF0F172A));
    painter.fillRect(area, gradient);
    QFont font = this->font();
    font.setPixelSize(40);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, letter_);
    if (showsFrames_) {
        // The camera is on but nothing arrives: say so with the camera-off mark.
        const QRectF mark(area.right() - 34, area.bottom() - 34, 22, 22);
        AppIcon::paint(painter, mark, AppIconGlyph::cameraOff, QColor(255, 255, 255, 190));
    }
}
