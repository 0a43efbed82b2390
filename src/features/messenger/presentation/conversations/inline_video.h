#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>

class MediaPlayer;
class QVideoSink;

// The video of one message row while the row is on screen: its player, opened at once, the
// last frame to paint and the playback values of its controls. Loading, then ready or
// failed, both for good; an address that is empty or does not parse fails at once.
class InlineVideo : public QObject {
    Q_OBJECT
public:
    enum class Phase { loading, ready, failed };

    explicit InlineVideo(const QString& url, QObject* parent = nullptr);
    ~InlineVideo() override;

    const QString& url() const { return url_; }
    Phase phase() const { return phase_; }
    bool isPlaying() const;
    std::chrono::milliseconds position() const { return position_; }
    std::chrono::milliseconds duration() const { return duration_; }
    // Width over height; 16:9 while the video has not told.
    qreal aspectRatio() const;
    const QImage& frame() const { return frame_; }
    bool hasStarted() const { return started_; }
    // The seek bar and full-screen button stay hidden until the user points at or plays the video.
    bool controlsShown() const { return interacted_; }
    void showControls();

    void togglePlayback();
    // A fraction of the length from 0 to 1.
    void seekToFraction(qreal fraction);
    void openExternally() const;

Q_SIGNALS:
    // Phase, playback or size changed (the row may need another layout).
    void changed();
    void frameChanged();

private:
    void fail();

    QString url_;
    QVideoSink* sink_ = nullptr;  // a child, may be null
    std::unique_ptr<MediaPlayer> player_;
    Phase phase_ = Phase::loading;
    QSize size_;
    QImage frame_;
    std::chrono::milliseconds position_{0};
    std::chrono::milliseconds duration_{0};
    bool started_ = false;
    bool interacted_ = false;
};
