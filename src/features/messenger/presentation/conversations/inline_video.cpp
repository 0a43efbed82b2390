/*
 * Opens a player for one address and turns its signals into a phase, a position, a length, a size
 * and a last frame that the row can read at any time. Playback calls take effect only in the ready
 * phase. A failure gives the player up for good, which is why the methods also test player_ before
 * using it.
 */
#include "features/messenger/presentation/conversations/inline_video.h"

#include "features/messenger/presentation/shared/media_player.h"
#include "features/messenger/presentation/shared/media_player_factory.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"

#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

InlineVideo::InlineVideo(const QString& url, QObject* parent) : QObject(parent), url_(url.trimmed()) {
    const QUrl source(url_, QUrl::StrictMode);
    // Nothing to open: the card at once, never a placeholder that waits for ever.
    if (url_.isEmpty() || !source.isValid() || !MediaPlayer::isPlayableSource(source)) {
        phase_ = Phase::failed;
        return;
    }
    player_ = MediaPlayerFactory::create();
    MediaPlayer* player = player_.get();
    sink_ = player->createVideoSink(this);
    connect(player, &MediaPlayer::opened, this, [this] {
        // Only the first opening counts: a repeated signal must not announce the phase again.
        if (phase_ != Phase::loading) return;
        phase_ = Phase::ready;
        Q_EMIT changed();
    });
    connect(player, &MediaPlayer::failed, this, &InlineVideo::fail);
    connect(player, &MediaPlayer::stateChanged, this, [this] {
        if (phase_ == Phase::ready) Q_EMIT changed();
    });
    connect(player, &MediaPlayer::positionChanged, this, [this](std::chrono::milliseconds position) {
        position_ = position;
        Q_EMIT changed();
    });
    connect(player, &MediaPlayer::durationChanged, this, [this](std::chrono::milliseconds duration) {
        duration_ = duration;
        Q_EMIT changed();
    });
    connect(player, &MediaPlayer::videoSizeChanged, this, [this](QSize size) {
        size_ = size;
        Q_EMIT changed();
    });
    if (sink_) {
        connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            // An invalid frame is skipped, so the last good picture stays on screen.
            if (!frame.isValid()) return;
            frame_ = frame.toImage();
            Q_EMIT frameChanged();
        });
    }
    // The sink and all connections are in place before open, so nothing the player reports while
    // opening is missed.
    player->setVideoSink(sink_);
    player->open(source);
}

InlineVideo::~InlineVideo() {
    // The player goes first: it must not deliver into a sink that is gone.
    if (player_) player_->setVideoSink(nullptr);
    player_.reset();
}

void InlineVideo::fail() {
    if (phase_ == Phase::failed) return;
    phase_ = Phase::failed;
    if (player_) {
        player_->setVideoSink(nullptr);
        // The player outlives this call until the event loop deletes it, and must not report into
        // this object meanwhile.
        player_->disconnect(this);
        // Released; the card needs nothing of it. Later, as this may be its own signal.
        player_.release()->deleteLater();
    }
    frame_ = QImage();
    Q_EMIT changed();
}

bool InlineVideo::isPlaying() const { return player_ && phase_ == Phase::ready && player_->isPlaying(); }

qreal InlineVideo::aspectRatio() const {
    // The size the player reported wins over the frame's; a 1080 x 1920 video gives 0.5625.
    const QSize size = size_.isValid() ? size_ : frame_.size();
    if (size.width() <= 0 || size.height() <= 0) return 16.0 / 9.0;
    return qreal(size.width()) / qreal(size.height());
}

void InlineVideo::showControls() {
    if (interacted_ || phase_ != Phase::ready) return;
    interacted_ = true;
    Q_EMIT changed();
}

void InlineVideo::togglePlayback() {
    if (phase_ != Phase::ready || !player_) return;
    interacted_ = true;
    // Set when a press starts playback and never cleared, so a paused video still counts as
    // started.
    if (!player_->isPlaying()) started_ = true;
    player_->togglePlayback();
}

void InlineVideo::seekToFraction(qreal fraction) {
    if (phase_ != Phase::ready || !player_ || duration_.count() <= 0) return;
    // The fraction is clamped first: for a 10000 ms video 0.25 seeks to 2500 ms and 1.3 to the
    // end. position_ is left alone until the player reports the new place.
    player_->seek(std::chrono::milliseconds(qRound64(qBound<qreal>(0, fraction, 1) * duration_.count())));
}

void InlineVideo::openExternally() const { MessengerViewHelpers::openExternalLink(url_); }
