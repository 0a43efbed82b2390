#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CircularProgressIndicator;
class MediaPlayer;
class QVideoSink;

// A story's video: the thumbnail under a veil with a spinner while it prepares, a black
// placeholder with a video icon when it cannot be played, else the frames at the video's
// aspect (9:16 when it reports none), playing from the start without looping. The player and
// the video go with the widget, also while it still prepares.
class StoryVideoPlayer : public QWidget {
    Q_OBJECT
public:
    enum class Phase { preparing, failed, playing };

    StoryVideoPlayer(QString url, QString thumbnailUrl, bool isDark, QWidget* parent = nullptr);
    ~StoryVideoPlayer() override;

    const QString& url() const { return url_; }
    Phase phase() const { return phase_; }
    MediaPlayer* player() const { return player_.get(); }
    // Where the frames go, centred, inside `box`.
    static QRectF frameRect(const QRectF& box, QSize videoSize);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void setPhase(Phase phase);

    QString url_;
    QString thumbnailUrl_;
    Phase phase_ = Phase::preparing;
    std::unique_ptr<MediaPlayer> player_;
    QVideoSink* sink_ = nullptr;  // the player makes it; none for a test's player
    QImage frame_;
    CircularProgressIndicator* spinner_;
};
