#pragma once

#include <QWidget>

#include "features/messenger/presentation/calls/call_screen_props.h"

// The strip across the top of the call screen: who, the call's state (or its error, in light
// red), and a pill with the kind of call.
class CallTopBar : public QWidget {
    Q_OBJECT
public:
    explicit CallTopBar(QWidget* parent = nullptr);
    void setProps(const CallScreenProps& props);
    QString statusText() const { return status_; }
    QSize sizeHint() const override { return {400, 64}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString name_;
    QString status_;
    QString kind_;
    bool error_ = false;
};
