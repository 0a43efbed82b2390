#include "features/messenger/presentation/conversations/inline_voice_note.h"

#include "features/messenger/presentation/shared/media_player.h"
#include "features/messenger/presentation/shared/media_player_factory.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"

#include <QTimer>
#include <QUrl>

#include <cmath>

InlineVoiceNote::InlineVoiceNote(const QString& url, QObject* parent)
    : QObject(parent), url_(url.trimmed()), player_(MediaPlayerFactory::create()) {
    MediaPlayer* player = player_.get();
    connect(player, &MediaPlayer::opened, this, [this] {
        loading_ = false;
        Q_EMIT changed();
    });
    connect(player, &MediaPlayer::failed, this, [this] {
        ticker_->stop();
        error_ = true;
        loading_ = false;
        playing_ = false;
        Q_EMIT changed();
    });
    connect(player, &MediaPlayer::durationChanged, this, [this](std::chrono::milliseconds duration) {
        duration_ = duration;
        Q_EMIT changed();
    });
    connect(player, &MediaPlayer::positionChanged, this, [this](std::chrono::milliseconds position) {
        position_ = position;
        Q_EMIT changed();
    });
    connect(player, &MediaPlayer::stateChanged, this, &InlineVoiceNote::onStateChanged);
    // GStreamer sometimes stops reporting the position of a note it goes on playing (seen after
    // buffering at its start), so the position is also read while it plays.
    ticker_ = new QTimer(this);
    ticker_->setInterval(250);
    connect(ticker_, &QTimer::timeout, this, [this] {
        const std::chrono::milliseconds now = player_->position();
        if (now == position_) return;
        position_ = now;
        Q_EMIT changed();
    });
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
    if (playing_ && !ticker_->isActive()) ticker_->start();
    else if (!playing_) ticker_->stop();
    Q_EMIT changed();
}

void InlineVoiceNote::togglePlayback() {
    if (error_) {
        openExternally();
        return;
    }
    if (loading_) return;
    if (playing_) {
        player_->pause();
        return;
    }
    if (duration_.count() > 0 && position_ >= duration_) player_->seek(std::chrono::milliseconds(0));
    player_->play();
}

int InlineVoiceNote::seekMaximum() const { return duration_.count() > 0 ? int(duration_.count()) : 1; }

int InlineVoiceNote::seekValue() const { return int(std::clamp<qint64>(position_.count(), 0, seekMaximum())); }

void InlineVoiceNote::seekTo(double milliseconds) {
    if (!isSeekEnabled() || error_) return;
    const qint64 at = std::clamp<qint64>(std::llround(milliseconds), 0, seekMaximum());
    player_->seek(std::chrono::milliseconds(at));
}

QString InlineVoiceNote::timeText() const { return MessengerViewHelpers::formatAudioDuration(position_); }

void InlineVoiceNote::openExternally() const { MessengerViewHelpers::openExternalLink(url_); }
