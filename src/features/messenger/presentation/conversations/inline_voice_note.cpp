#include "features/messenger/presentation/conversations/inline_voice_note.h"

#include "features/messenger/presentation/shared/media_player.h"
#include "features/messenger/presentation/shared/media_player_factory.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"

#include <QTimer>

#include <algorithm>
#include <QUrl>

#include <cmath>
#include <utility>

InlineVoiceNote::InlineVoiceNote(const QString& url, QObject* parent)
    : QObject(parent), url_(url.trimmed()), player_(MediaPlayerFactory::create()) {
    MediaPlayer* player = player_.get();
    connect(player, &MediaPlayer::opened, this, [this] {
        loading_ = false;
        opened_ = true;
        Q_EMIT changed();
        if (std::exchange(playWhenOpened_, false) && !playing_) {
            // Opened again after a break: it goes on where it stopped.
            if (position_.count() > 0 && position_ < duration_) player_->seek(position_);
            player_->play();
        }
    });
    connect(player, &MediaPlayer::failed, this, [this] {
        ticker_->stop();
        clock_.invalidate();
        playing_ = false;
        playWhenOpened_ = false;
        // A note that never opened cannot be played: its card, for good. One that has played
        // broke off (the network, the sound system) and opens again on the next press.
        if (opened_) {
            reopen_ = true;
        } else {
            error_ = true;
            loading_ = false;
        }
        Q_EMIT changed();
    });
    connect(player, &MediaPlayer::durationChanged, this, [this](std::chrono::milliseconds duration) {
        duration_ = duration;
        Q_EMIT changed();
    });
    connect(player, &MediaPlayer::positionChanged, this, [this](std::chrono::milliseconds) { follow(); });
    connect(player, &MediaPlayer::stateChanged, this, &InlineVoiceNote::onStateChanged);
    // GStreamer sometimes stops reporting the position of a note it goes on playing (seen after
    // buffering at its start, and on the first play of a fresh audio stream), so the position
    // is also read while it plays, and followed on the clock while the player says nothing.
    ticker_ = new QTimer(this);
    ticker_->setInterval(250);
    connect(ticker_, &QTimer::timeout, this, &InlineVoiceNote::follow);
    player->open(QUrl(url_, QUrl::StrictMode));
}

InlineVoiceNote::~InlineVoiceNote() = default;

void InlineVoiceNote::onStateChanged() {
    if (error_) return;
    playing_ = player_->isPlaying();
    const MediaPlayer::Status status = player_->status();
    // Once opened it never shows the spinner again, whatever buffering follows.
    if (status != MediaPlayer::Status::loading && status != MediaPlayer::Status::buffering &&
        status != MediaPlayer::Status::idle)
        loading_ = false;
    if (status == MediaPlayer::Status::ended) {
        position_ = duration_;
        playing_ = false;
    }
    if (playing_ && !ticker_->isActive()) {
        started_ = true;
        reported_ = player_->position();
        since_ = reported_;
        clock_.start();
        ticker_->start();
    } else if (!playing_) {
        ticker_->stop();
        clock_.invalidate();
    }
    Q_EMIT changed();
}

void InlineVoiceNote::follow() {
    const std::chrono::milliseconds reported = player_->position();
    std::chrono::milliseconds next = reported;
    if (playing_ && clock_.isValid()) {
        if (reported != reported_) {
            reported_ = reported;
            since_ = reported;
            clock_.restart();
        } else {
            next = since_ + std::chrono::milliseconds(clock_.elapsed());
            if (duration_.count() > 0) {
                // Well past its end with no word from the player: the note is over.
                if (next >= duration_ + quietEndGrace) {
                    finishQuietly();
                    return;
                }
                next = std::min(next, duration_);
            }
        }
    }
    if (next == position_) return;
    position_ = next;
    Q_EMIT changed();
}

void InlineVoiceNote::finishQuietly() {
    ticker_->stop();
    clock_.invalidate();
    player_->pause();
    playing_ = false;
    position_ = duration_;
    Q_EMIT changed();
}

void InlineVoiceNote::togglePlayback() {
    if (error_) {
        openExternally();
        return;
    }
    if (loading_) return;
    if (std::exchange(reopen_, false)) {
        playWhenOpened_ = true;
        player_->open(QUrl(url_, QUrl::StrictMode));
        return;
    }
    if (playing_) {
        player_->pause();
        return;
    }
    if (duration_.count() > 0 && position_ >= duration_) player_->seek(std::chrono::milliseconds(0));
    player_->play();
}

void InlineVoiceNote::playWhenOpened() {
    if (loading_ && !error_) playWhenOpened_ = true;
    else if (!playing_) togglePlayback();
}

int InlineVoiceNote::seekMaximum() const { return duration_.count() > 0 ? int(duration_.count()) : 1; }

int InlineVoiceNote::seekValue() const { return int(std::clamp<qint64>(position_.count(), 0, seekMaximum())); }

void InlineVoiceNote::seekTo(double milliseconds) {
    if (!isSeekEnabled() || error_) return;
    const qint64 at = std::clamp<qint64>(std::llround(milliseconds), 0, seekMaximum());
    player_->seek(std::chrono::milliseconds(at));
}

QString InlineVoiceNote::timeText() const {
    // Before the first play the row tells how long the note is, once the file has said.
    if (!started_ && duration_.count() > 0) return MessengerViewHelpers::formatAudioDuration(duration_);
    return MessengerViewHelpers::formatAudioDuration(position_);
}

void InlineVoiceNote::openExternally() const { MessengerViewHelpers::openExternalLink(url_); }
