#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>

#include "features/messenger/presentation/shared/media_player.h"

// A player the test drives: it records what the view asked and reports only what the test
// makes it report (finishOpening, fail, advance, reachEnd). Nothing is played.
class FakeMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    using MediaPlayer::MediaPlayer;

    void open(const QUrl& source) override;
    void play() override;
    void pause() override;
    void seek(std::chrono::milliseconds position) override;
    void setVideoSink(QVideoSink* sink) override { sink_ = sink; }
    // No real sink: making one would start the platform's media framework in every test.
    QVideoSink* createVideoSink(QObject*) override { return nullptr; }

    Status status() const override { return status_; }
    bool isPlaying() const override { return playing_; }
    std::chrono::milliseconds position() const override { return position_; }
    std::optional<std::chrono::milliseconds> duration() const override { return duration_; }
    QSize videoSize() const override { return videoSize_; }
    QString errorText() const override { return error_; }

    // What the source tells once it is open (no duration: a stream that never says).
    void finishOpening(std::optional<std::chrono::milliseconds> duration = std::nullopt, QSize videoSize = {});
    void fail(const QString& reason = QStringLiteral("scripted failure"));
    void advance(std::chrono::milliseconds to);
    // Plays on without saying so, as a backend that stops reporting the position does.
    void advanceQuietly(std::chrono::milliseconds to) { position_ = to; }
    void reachEnd();

    QUrl source;
    QVideoSink* sink() const { return sink_; }
    int plays = 0;
    int pauses = 0;
    QList<std::chrono::milliseconds> seeks;

private:
    void setStatus(Status status);

    Status status_ = Status::idle;
    bool playing_ = false;
    std::chrono::milliseconds position_{0};
    std::optional<std::chrono::milliseconds> duration_;
    QSize videoSize_;
    QString error_;
    QVideoSink* sink_ = nullptr;
};

// Installs FakeMediaPlayer as every view's player for its own life and keeps the players it
// made (null once their view let them go); the program's default comes back afterwards.
class FakeMediaPlayers {
public:
    FakeMediaPlayers();
    ~FakeMediaPlayers();
    FakeMediaPlayers(const FakeMediaPlayers&) = delete;
    FakeMediaPlayers& operator=(const FakeMediaPlayers&) = delete;

    QList<QPointer<FakeMediaPlayer>> made;
    FakeMediaPlayer* last() const { return made.isEmpty() ? nullptr : made.last().data(); }
    // Players not yet deleted.
    int alive() const;
};
