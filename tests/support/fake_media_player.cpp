/*
 * Joins two sides in one small state machine: the view's calls are recorded in public fields,
 * while the test's calls move the status and emit the signals a backend would. An accepted address
 * waits in loading, where play does nothing, until finishOpening makes it ready. The factory hook
 * keeps weak pointers to the players it hands out.
 */
#include "support/fake_media_player.h"

#include "features/messenger/presentation/shared/media_player_factory.h"

void FakeMediaPlayer::open(const QUrl& url) {
    source = url;
    if (!isPlayableSource(url)) {
        fail(QStringLiteral("not a playable address"));
        return;
    }
    setStatus(Status::loading);
}

void FakeMediaPlayer::play() {
    if (status_ == Status::idle || status_ == Status::loading || status_ == Status::failed) return;
    ++plays;
    // Set directly, not through setStatus, so a replay emits stateChanged once, with playing_
    // already true.
    if (status_ == Status::ended) status_ = Status::ready;
    playing_ = true;
    Q_EMIT stateChanged();
}

void FakeMediaPlayer::pause() {
    ++pauses;
    if (!playing_) return;
    playing_ = false;
    Q_EMIT stateChanged();
}

void FakeMediaPlayer::seek(std::chrono::milliseconds position) {
    seeks.append(position);
    if (status_ == Status::ended) setStatus(Status::ready);
    position_ = position;
    Q_EMIT positionChanged(position);
}

void FakeMediaPlayer::finishOpening(std::optional<std::chrono::milliseconds> duration, QSize videoSize) {
    // Ready and opened go out first, so their handlers still read the old duration and size.
    setStatus(Status::ready);
    Q_EMIT opened();
    if (duration) {
        duration_ = duration;
        Q_EMIT durationChanged(*duration);
    }
    if (videoSize.isValid()) {
        videoSize_ = videoSize;
        Q_EMIT videoSizeChanged(videoSize);
    }
}

void FakeMediaPlayer::fail(const QString& reason) {
    // A repeated failure keeps the first reason and emits nothing.
    if (status_ == Status::failed) return;
    error_ = reason;
    playing_ = false;
    setStatus(Status::failed);
    Q_EMIT failed();
}

void FakeMediaPlayer::advance(std::chrono::milliseconds to) {
    position_ = to;
    Q_EMIT positionChanged(to);
}

void FakeMediaPlayer::reachEnd() {
    // With a duration of 5000 ms the position becomes 5000 before the status turns ended; without
    // one it stays put.
    if (duration_) advance(*duration_);
    playing_ = false;
    setStatus(Status::ended);
}

void FakeMediaPlayer::setStatus(Status status) {
    if (status == status_) return;
    status_ = status;
    Q_EMIT stateChanged();
}

FakeMediaPlayers::FakeMediaPlayers() {
    MediaPlayerFactory::install([this] {
        auto player = std::make_unique<FakeMediaPlayer>();
        made.append(player.get());
        return player;
    });
}

FakeMediaPlayers::~FakeMediaPlayers() { MediaPlayerFactory::install({}); }

int FakeMediaPlayers::alive() const {
    int count = 0;
    for (const QPointer<FakeMediaPlayer>& player : made) count += player ? 1 : 0;
    return count;
}
