/*
 * Connects the QTimer's timeout once and lets start() swap the callback behind it, so restarting
 * never adds a second connection.
 */
#include "features/messenger/presentation/shell/state/qt_workspace_timer.h"

QtWorkspaceTimer::QtWorkspaceTimer()
{
    // A coarse timer lets the system batch wake-ups while the workspace idles.
    timer_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // Calling an empty std::function would throw.
        if (onTick_)
            onTick_();
    });
}

void QtWorkspaceTimer::start(std::chrono::milliseconds interval, std::function<void()> onTick)
{
    onTick_ = std::move(onTick);
    timer_.start(interval);
}

void QtWorkspaceTimer::stop()
{
    // The callback, with whatever it captured, is kept until the next start() replaces it.
    timer_.stop();
}

bool QtWorkspaceTimer::isActive() const
{
    return timer_.isActive();
}

std::chrono::milliseconds QtWorkspaceTimer::interval() const
{
    return timer_.intervalAsDuration();
}
