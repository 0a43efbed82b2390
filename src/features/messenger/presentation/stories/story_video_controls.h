#pragma once

#include "features/messenger/presentation/shared/seek_slider.h"
#include <QPointer>
#include <QWidget>

#include <chrono>

class MediaPlayer;
class QSlider;
class QTimer;
class StoryRoundButton;

// Play/pause, the position and full screen of the story video shown, on one translucent bar. Hidden at
// first; the viewer reveals it while the pointer moves over the story, and it stays while
// the video is paused or the handle is held.
class StoryVideoControls : public QWidget {
    Q_OBJECT
public:
    explicit StoryVideoControls(QWidget* parent = nullptr);

    // The player of the video on screen, or null for a picture or text story.
    void setPlayer(MediaPlayer* player);
    MediaPlayer* player() const { return player_; }
    // The pointer moved over the story: shown for a while.
    void reveal();

    StoryRoundButton* playButton() const { return play_; }
    StoryRoundButton* fullScreenButton() const { return fullScreen_; }
    QSlider* slider() const { return slider_; }

    static constexpr int barHeight = 40;
    static constexpr int shownMs = 2500;

Q_SIGNALS:
    // The video wants the whole window, from where it stands now (it is paused here).
    void fullScreenRequested(std::chrono::milliseconds position);

protected:
    void paintEvent(QPaintEvent*) override;
    // The bar lies over the paging zones; a press on it never pages.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();
    void hideUnlessNeeded();

    QPointer<MediaPlayer> player_;
    StoryRoundButton* play_;
    StoryRoundButton* fullScreen_;
    SeekSlider* slider_;
    QTimer* idle_;
};
