/*
 * Plays an animated picture from bytes in memory and passes on each frame change. The constructor
 * decides once whether they can be played: every early return leaves animated_ false, and frame()
 * then stays null.
 */
#include "features/messenger/presentation/conversations/inline_animation.h"

#include "core/media/picture_decoder.h"

#include <QImageReader>

InlineAnimation::InlineAnimation(QByteArray bytes, int maxSide, QObject* parent)
    : QObject(parent), bytes_(std::move(bytes)), buffer_(&bytes_) {
    QSize size;
    {
        // The probe has a buffer of its own, so that its reading does not move the position the
        // movie starts from.
        QBuffer probe(&bytes_);
        probe.open(QIODevice::ReadOnly);
        QImageReader reader(&probe);
        // A count of 1 is a still picture; 0 means the count is unknown and is let through.
        if (!reader.supportsAnimation() || reader.imageCount() == 1) return;
        size = PictureDecoder::canvasOf(bytes_);
        // Every frame is composed at the canvas's size here, on the window's thread.
        if (!size.isValid() || qint64(size.width()) * size.height() > PictureDecoder::maxAnimationPixels) return;
    }
    buffer_.open(QIODevice::ReadOnly);
    movie_.setDevice(&buffer_);
    movie_.setCacheMode(QMovie::CacheNone);
    if (!movie_.isValid()) return;
    // With a maxSide of 400, a 1000 x 500 canvas plays at 400 x 200.
    if (size.isValid() && qMax(size.width(), size.height()) > maxSide)
        movie_.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    connect(&movie_, &QMovie::frameChanged, this, &InlineAnimation::frameChanged);
    movie_.start();
    animated_ = true;
}

InlineAnimation::~InlineAnimation() { movie_.stop(); }

bool InlineAnimation::isPlaying() const { return movie_.state() == QMovie::Running; }

// A movie that played its loops out keeps its last frame.
QImage InlineAnimation::frame() const { return animated_ ? movie_.currentImage() : QImage(); }

int InlineAnimation::frameNumber() const { return movie_.currentFrameNumber(); }
