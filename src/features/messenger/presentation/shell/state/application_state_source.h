#pragma once

#include <QObject>

// The application's life-cycle state as the workspace follows it; tests set it by hand.
class ApplicationStateSource : public QObject {
    Q_OBJECT
public:
    explicit ApplicationStateSource(QObject* parent = nullptr);

    // A source that follows QGuiApplication::applicationStateChanged.
    static ApplicationStateSource* followingApplication(QObject* parent);

    Qt::ApplicationState state() const { return state_; }
    void setState(Qt::ApplicationState state);

Q_SIGNALS:
    void stateChanged(Qt::ApplicationState state);

private:
    Qt::ApplicationState state_ = Qt::ApplicationActive;
};
