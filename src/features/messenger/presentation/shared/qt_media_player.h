#pragma once

#include "features/messenger/presentation/shared/media_player.h"

#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

class QAudioOutput;
class QMediaPlayer;

// MediaPlayer over Qt Multimedia: a QMediaPlayer with an audio output of its own (the
// GStreamer backend needs one even for video), on the system's default output device.
// Frames reach the view's sink from the event loop, never from inside the backend's frame hand-off:
// the GStreamer backend waits a bounded time for it, and a view that converts or paints longer
// there (a first conversion can) fails or stalls the pipeline for good.
class QtMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    explicit QtMediaPlayer(QObject* parent = nullptr);
    ~QtMediaPlayer() override;

    void open(const QUrl& source) override;
    void play() override;
    void pause() override;
    void seek(std::chrono::milliseconds position) override;
    void setVideoSink(QVideoSink* sink) override;

    Status status() const override { return status_; }
    bool isPlaying() const override;
    std::chrono::milliseconds position() const override;
    std::optional<std::chrono::milliseconds> duration() const override;
    QSize videoSize() const override { return videoSize_; }
    QString errorText() const override { return error_; }

private:
    void setStatus(Status status);
    void fail(const QString& reason);
    void relayFrame(const QVideoFrame& frame);
    void setVideoSize(QSize size);

    QMediaPlayer* player_;
    QPointer<QVideoSink> sink_;
    QVideoSink* relay_ = nullptr;  // the backend's sink; made with the first view sink
    QVideoFrame pendingFrame_;     // only the latest frame waits for the event loop
    bool relayQueued_ = false;
    QAudioOutput* output_;
    Status status_ = Status::idle;
    QSize videoSize_;
    QString error_;
};
