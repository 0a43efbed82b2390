/*
 * Maps the backend's media statuses, errors and frames onto the state and signals of MediaPlayer.
 * open() starts in loading, the status handler moves on to ready, buffering or ended, and every
 * failure ends in fail(). Frames take a separate path: the backend writes to relay_, relayFrame
 * keeps the newest one, and a queued call passes it to the view's sink. Status and video size go
 * through setters that signal only real changes.
 */
#include "features/messenger/presentation/shared/qt_media_player.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

#include <utility>

QtMediaPlayer::QtMediaPlayer(QObject* parent)
    : MediaPlayer(parent), player_(new QMediaPlayer(this)), output_(new QAudioOutput(this)) {
    player_->setAudioOutput(output_);
    // One pass only, so the end of the media is reached and reported as ended.
    player_->setLoops(1);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus media) {
        switch (media) {
        case QMediaPlayer::LoadingMedia: setStatus(Status::loading); break;
        case QMediaPlayer::StalledMedia:
        // A stall while opening stays loading; otherwise the next loaded status would not count as
        // an opening and opened() would be missed.
        case QMediaPlayer::BufferingMedia: setStatus(status_ == Status::loading ? Status::loading : Status::buffering); break;
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia: {
            // Read before setStatus overwrites it. After a later stall the status is buffering, so
            // the return to ready does not emit opened() again.
            const bool opening = status_ == Status::loading;
            setStatus(Status::ready);
            if (opening) Q_EMIT opened();
            break;
        }
        case QMediaPlayer::EndOfMedia: setStatus(Status::ended); break;
        // The error signal may report the same failure; fail() lets only the first through.
        case QMediaPlayer::InvalidMedia: fail(player_->errorString()); break;
        case QMediaPlayer::NoMedia: break;
        }
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
        if (error != QMediaPlayer::NoError) fail(text);
    });
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this] { Q_EMIT stateChanged(); });
    connect(player_, &QMediaPlayer::positionChanged, this,
            [this](qint64 ms) { Q_EMIT positionChanged(std::chrono::milliseconds(ms)); });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        if (ms > 0) Q_EMIT durationChanged(std::chrono::milliseconds(ms));
    });
    connect(player_, &QMediaPlayer::metaDataChanged, this, [this] {
        // Without a resolution in the metadata this is an invalid size, which setVideoSize
        // ignores.
        setVideoSize(player_->metaData().value(QMediaMetaData::Resolution).toSize());
    });
}

QtMediaPlayer::~QtMediaPlayer() {
    // Nothing reaches the views once they are letting go of the player.
    player_->disconnect(this);
    sink_ = nullptr;
    player_->stop();
    player_->setVideoSink(nullptr);
}

void QtMediaPlayer::open(const QUrl& source) {
    if (!isPlayableSource(source)) {
        fail(QStringLiteral("not a playable address"));
        return;
    }
    error_.clear();
    // Set before the source, because the handler needs loading to recognise an opening. It also
    // leaves failed, in which fail() would stay silent.
    setStatus(Status::loading);
    player_->setSource(source);
}

void QtMediaPlayer::play() {
    if (status_ == Status::idle || status_ == Status::loading || status_ == Status::failed) return;
    // Replaying leaves ended at once, without waiting for a media status; seek does the same.
    if (status_ == Status::ended) setStatus(Status::ready);
    player_->play();
}

void QtMediaPlayer::pause() { player_->pause(); }

void QtMediaPlayer::seek(std::chrono::milliseconds position) {
    if (status_ == Status::ended) setStatus(Status::ready);
    player_->setPosition(qMax<qint64>(0, position.count()));
}

void QtMediaPlayer::setVideoSink(QVideoSink* sink) {
    sink_ = sink;
    // A frame still waiting for the old sink must not show up in the new one.
    pendingFrame_ = QVideoFrame();
    if (sink && !relay_) {
        relay_ = new QVideoSink(this);
        connect(relay_, &QVideoSink::videoFrameChanged, this, &QtMediaPlayer::relayFrame);
    }
    player_->setVideoSink(sink ? relay_ : nullptr);
}

void QtMediaPlayer::relayFrame(const QVideoFrame& frame) {
    pendingFrame_ = frame;
    // One queued call serves all frames that arrive before it runs: of three, only the third is
    // delivered.
    if (relayQueued_) return;
    relayQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before delivery, so a frame that arrives meanwhile queues a call of its own.
            relayQueued_ = false;
            const QVideoFrame frame = std::exchange(pendingFrame_, QVideoFrame());
            // The view may have removed or destroyed its sink since the call was queued.
            if (!sink_) return;
            sink_->setVideoFrame(frame);
            // The frames tell the size when the container does not. Read from the frame: the
            // sink's own size signal comes while it holds the lock its videoSize() takes.
            setVideoSize(frame.size());
        },
        Qt::QueuedConnection);
}

bool QtMediaPlayer::isPlaying() const { return player_->playbackState() == QMediaPlayer::PlayingState; }

std::chrono::milliseconds QtMediaPlayer::position() const { return std::chrono::milliseconds(player_->position()); }

std::optional<std::chrono::milliseconds> QtMediaPlayer::duration() const {
    const qint64 ms = player_->duration();
    // Zero means the length is not known yet.
    if (ms <= 0) return std::nullopt;
    return std::chrono::milliseconds(ms);
}

void QtMediaPlayer::setStatus(Status status) {
    if (status == status_) return;
    status_ = status;
    Q_EMIT stateChanged();
}

void QtMediaPlayer::setVideoSize(QSize size) {
    if (!size.isValid() || size == videoSize_) return;
    videoSize_ = size;
    Q_EMIT videoSizeChanged(size);
}

void QtMediaPlayer::fail(const QString& reason) {
    if (status_ == Status::failed) return;
    // Stored before the signals, so a listener can read errorText() at once.
    error_ = reason;
    setStatus(Status::failed);
    Q_EMIT failed();
}
