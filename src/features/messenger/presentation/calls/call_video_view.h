#pragma once

#include <QImage>
#include <QWidget>

class QVideoFrame;
class QVideoSink;

// One video picture of a call: the engine writes frames into its sink and the view shows the
// latest one, scaled to cover its area. Without frames (no camera here, or none arrived yet)
// it shows the camera-off look: the letter on a dark gradient.
class CallVideoView : public QWidget {
    Q_OBJECT
public:
    explicit CallVideoView(QWidget* parent = nullptr);

    QVideoSink* videoSink() const { return sink_; }
    // What the camera-off look shows, and whether frames are shown at all.
    void setPlaceholder(const QString& letter, bool showsFrames);
    bool hasFrame() const { return !frame_.isNull(); }
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void takeFrame(const QVideoFrame& frame);

    QVideoSink* sink_;
    QImage frame_;
    QString letter_;
    bool showsFrames_ = true;
    qreal radius_ = 0;
};
