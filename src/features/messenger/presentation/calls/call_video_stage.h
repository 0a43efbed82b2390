#pragma once

#include <QWidget>

#include "features/messenger/presentation/calls/call_screen_props.h"

class CallVideoView;
class MessengerAvatar;
class QLabel;
class QVideoSink;

// The call screen's main view of a connected video call: the other party's video over the
// whole area (or, until it arrives, their avatar with "Waiting for video…") and the local
// preview box at the top right.
class CallVideoStage : public QWidget {
    Q_OBJECT
public:
    explicit CallVideoStage(QWidget* parent = nullptr);
    void setProps(const CallScreenProps& props);

    QVideoSink* remoteVideoSink() const;
    QVideoSink* localVideoSink() const;
    bool showsRemoteVideo() const;
    bool showsLocalVideo() const { return showsLocal_; }
    QString waitingText() const;
    QString previewLetter() const { return letter_; }
    QRect previewBoxGeometry() const;

    static constexpr QSize previewBox{220, 150};
    static constexpr int previewTop = 110;
    static constexpr int previewRight = 24;

Q_SIGNALS:
    // The local view has just come into sight (the page starts the camera preview then).
    void localViewShown();

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    CallVideoView* remote_;
    QWidget* waiting_;
    MessengerAvatar* waitingAvatar_;
    QLabel* waitingName_;
    QLabel* waitingText_;
    QWidget* scrim_;
    QWidget* frame_;
    CallVideoView* local_;
    bool showsLocal_ = false;
    QString letter_;
};
