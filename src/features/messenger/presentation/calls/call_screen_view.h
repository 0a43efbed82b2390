#pragma once

#include <QWidget>

#include "features/messenger/presentation/calls/call_screen_props.h"
#include "features/messenger/presentation/calls/call_screen_rules.h"

class CallAudioView;
class CallControls;
class CallTopBar;
class CallVideoStage;
class QVideoSink;

// The call screen without its controller: the main view (the avatar view, or the video stage
// once a video call is connected), the top bar and the buttons, fed one props value. Each
// button emits its own signal; what it does is the page's business.
class CallScreenView : public QWidget {
    Q_OBJECT
public:
    explicit CallScreenView(QWidget* parent = nullptr);
    void setProps(const CallScreenProps& props);
    const CallScreenProps& props() const { return props_; }

    // Where the engine draws the other party's and the local picture.
    QVideoSink* remoteVideoSink() const;
    QVideoSink* localVideoSink() const;

    CallTopBar* topBar() const { return topBar_; }
    CallAudioView* audioView() const { return audio_; }
    CallVideoStage* videoStage() const { return stage_; }
    CallControls* controls() const { return controls_; }

Q_SIGNALS:
    void answerPressed();
    void declinePressed();
    void endPressed();
    void microphonePressed();
    void cameraPressed();
    void sharePressed();
    void switchCameraPressed();
    // The local video view has come into sight.
    void localViewShown();

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void relayout();
    void press(CallScreenRules::Button button);

    CallScreenProps props_;
    CallAudioView* audio_;
    CallVideoStage* stage_;
    CallTopBar* topBar_;
    CallControls* controls_;
};
