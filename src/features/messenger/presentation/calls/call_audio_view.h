#pragma once

#include <QWidget>

#include "features/messenger/presentation/calls/call_screen_props.h"

class MessengerAvatar;
class QLabel;

// The call screen's main view before a video call is connected, and for every audio call: the
// other party's avatar and name, the phase, and the running duration once the call is live.
class CallAudioView : public QWidget {
    Q_OBJECT
public:
    explicit CallAudioView(QWidget* parent = nullptr);
    void setProps(const CallScreenProps& props);
    QString phaseText() const;
    QString durationText() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MessengerAvatar* avatar_;
    QLabel* name_;
    QLabel* phase_;
    QLabel* duration_;
};
