#pragma once

#include <QObject>
#include <QSize>
#include <QUrl>

#include <chrono>
#include <optional>

class QVideoSink;

// One audio or video source for a view that shows it. Views make a player through
// MediaPlayerFactory when they appear and delete it when they go; nothing is shared between
// views. The program's players are QtMediaPlayer (Qt Multimedia on GStreamer); tests install a
// scripted one, so no test needs a sound card, a network video or a codec.
//
// Life of a player:
//   open(url)      status() becomes loading; then ready (opened) or failed (failed). A source
//                  that is not http or https fails without being fetched. A
//                  player that fails later (a broken stream) also says failed().
//   play(), pause(), seek(ms)
//                  only after ready; playing() and status() change through stateChanged().
//                  At the end of the source status() becomes ended and playing() false.
//   duration()     none until the source tells it (some never do); durationChanged() then.
//   position()     positionChanged() while it advances and after a seek.
//   setVideoSink() where a video's frames go (a view's own sink, or a QVideoWidget's);
//                  none for sound only. The player never owns the sink.
//   videoSize()    the frames' size once known (empty for sound, or before the first frame).
// Deleting the player stops it and releases the source; nothing is reported afterwards.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    enum class Status { idle, loading, ready, buffering, ended, failed };

    using QObject::QObject;
    ~MediaPlayer() override = default;

    virtual void open(const QUrl& source) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(std::chrono::milliseconds position) = 0;
    virtual void setVideoSink(QVideoSink* sink) = 0;

    virtual Status status() const = 0;
    virtual bool isPlaying() const = 0;
    virtual std::chrono::milliseconds position() const = 0;
    virtual std::optional<std::chrono::milliseconds> duration() const = 0;
    virtual QSize videoSize() const = 0;
    // The reason of the last failure, for diagnostics only (never shown as is).
    virtual QString errorText() const = 0;

    // A sink for this player's frames, owned by `parent`; null where frames cannot be shown
    // (a test's player). The default is a plain QVideoSink.
    virtual QVideoSink* createVideoSink(QObject* parent);

    // A play/pause button: pauses while playing, else plays, from the start once it ended.
    void togglePlayback();

    // The sources a player may open: web addresses, nothing else.
    static bool isPlayableSource(const QUrl& source);

Q_SIGNALS:
    void opened();
    void failed();
    // playing() or status() changed.
    void stateChanged();
    void positionChanged(std::chrono::milliseconds position);
    void durationChanged(std::chrono::milliseconds duration);
    void videoSizeChanged(QSize size);
};
