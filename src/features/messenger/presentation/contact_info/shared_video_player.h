#pragma once

#include "features/messenger/presentation/shared/seek_slider.h"
#include <QWidget>

#include <chrono>
#include <memory>

class CircularProgressIndicator;
class MediaPlayer;
class QLabel;
class QSlider;
class QVideoWidget;
class ViewerIconButton;

// A shared video in the full-window viewer: a spinner while it opens, "Unable to play video"
// when it cannot, else the picture at its aspect ratio (16:9 until known), at most 1120 by 760,
// playing at once with a play/pause button and a position slider. The player is made when the
// view is first shown and released with it.
class SharedVideoPlayer : public QWidget {
    Q_OBJECT
public:
    SharedVideoPlayer(const QString& url, QWidget* parent = nullptr);
    ~SharedVideoPlayer() override;

    bool isLoading() const { return loading_; }
    bool isFailed() const { return failed_; }
    MediaPlayer* player() const { return player_.get(); }
    // Where playback starts once the video opens (a video carried on from a message).
    void setStartPosition(std::chrono::milliseconds position) { start_ = position; }
    // The video's box inside `area` for a picture of `videoSize` (empty: 16:9).
    static QRect videoRect(const QRect& area, const QSize& videoSize);

    static constexpr int maxWidth = 1120;
    static constexpr int maxHeight = 760;

protected:
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void initialize();
    void fail();
    void refresh();

    QString url_;
    std::unique_ptr<MediaPlayer> player_;
    bool started_ = false;
    std::chrono::milliseconds start_{0};
    bool loading_ = true;
    bool failed_ = false;
    QVideoWidget* video_;
    CircularProgressIndicator* spinner_;
    QLabel* error_;
    QWidget* controls_;
    ViewerIconButton* playPause_;
    SeekSlider* slider_;
};
