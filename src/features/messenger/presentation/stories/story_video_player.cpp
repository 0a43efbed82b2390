/*
 * Starts opening a video as soon as the widget is built and paints the phase it has reached:
 * preparing, playing or failed. The player's signals move the phase through setPhase(), which also
 * shows or hides the spinner and repaints. While playing, each new frame reaches frame_ through
 * the sink, and paintEvent() draws it.
 */
#include "features/messenger/presentation/stories/story_video_player.h"

#include "core/theme/app_icon.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/shared/media_player.h"
#include "features/messenger/presentation/shared/media_player_factory.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"

#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

StoryVideoPlayer::StoryVideoPlayer(QString url, QString thumbnailUrl, bool, QWidget* parent)
    : QWidget(parent),
      url_(std::move(url)),
      thumbnailUrl_(std::move(thumbnailUrl).trimmed()),
      player_(MediaPlayerFactory::create()),
      spinner_(new CircularProgressIndicator(this, 34, 3)) {
    setObjectName(QStringLiteral("storyVideoPlayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->setColor(Qt::white);
    if (!thumbnailUrl_.isEmpty()) {
        MessengerImageCache::instance().request(thumbnailUrl_);
        // The cache is shared and announces other pictures too, so only this thumbnail causes a
        // repaint, and only while it is still on view.
        connect(&MessengerImageCache::instance(), &MessengerImageCache::imageReady, this, [this](const QString& ready) {
            if (ready == thumbnailUrl_ && phase_ == Phase::preparing) update();
        });
    }
    if (!player_) {
        // With no player there is nothing for setPhase() to release; it just switches to the
        // placeholder.
        setPhase(Phase::failed);
        return;
    }
    sink_ = player_->createVideoSink(this);
    if (sink_) {
        connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            frame_ = frame.toImage();
            update();
        });
        player_->setVideoSink(sink_);
    }
    connect(player_.get(), &MediaPlayer::opened, this, [this] {
        setPhase(Phase::playing);
        player_->play();
    });
    connect(player_.get(), &MediaPlayer::failed, this, [this] { setPhase(Phase::failed); });
    connect(player_.get(), &MediaPlayer::videoSizeChanged, this, [this] { update(); });
    // Opened last, so that a result reported during the call already finds its slots connected.
    player_->open(QUrl(url_));
}

StoryVideoPlayer::~StoryVideoPlayer() {
    // The player first: it must not hand frames to a sink that is going.
    if (player_) player_->setVideoSink(nullptr);
    player_.reset();
}

void StoryVideoPlayer::setPhase(Phase phase) {
    if (phase == Phase::failed && player_) {
        // Released at once; the placeholder needs nothing of it.
        player_->disconnect(this);
        player_->setVideoSink(nullptr);
        // This can run inside the player's own failed signal, so the deletion waits for the event
        // loop. From here on player() returns null.
        player_.release()->deleteLater();
    }
    phase_ = phase;
    spinner_->setVisible(phase == Phase::preparing);
    update();
}

QRectF StoryVideoPlayer::frameRect(const QRectF& box, QSize videoSize) {
    // A 1920x1080 video in a 500x740 box becomes 500x281.25 with its top at 229.375; without a
    // size, 9:16 gives 416.25x740 with its left at 41.875.
    const QSizeF aspect = videoSize.width() > 0 && videoSize.height() > 0 ? QSizeF(videoSize) : QSizeF(9, 16);
    const QSizeF fitted = aspect.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void StoryVideoPlayer::resizeEvent(QResizeEvent*) {
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

void StoryVideoPlayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    painter.fillRect(box, Qt::black);
    switch (phase_) {
    case Phase::preparing: {
        const QImage thumb = thumbnailUrl_.isEmpty() ? QImage() : MessengerImageCache::instance().image(thumbnailUrl_);
        if (!thumb.isNull()) {
            // Fills the box and lets the excess run over its edges: a square thumbnail in 500x740
            // is drawn 740x740, losing 120 on each side.
            const QSizeF covered = QSizeF(thumb.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(box.center() - QPointF(covered.width() / 2, covered.height() / 2), covered), thumb);
        }
        painter.fillRect(box, QColor(0, 0, 0, 128));
        break;
    }
    case Phase::failed:
        AppIcon::paint(painter, QRectF(box.center() - QPointF(27, 27), QSizeF(54, 54)), AppIconGlyph::video, Qt::white);
        break;
    case Phase::playing:
        // The box stays black until the first frame has come.
        if (!frame_.isNull()) {
            const QSize size = player_ ? player_->videoSize() : QSize();
            painter.drawImage(frameRect(box, size), frame_);
        }
        break;
    }
}
