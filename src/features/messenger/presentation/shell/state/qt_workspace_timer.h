/*
 * Repeats a callback at an interval through its own QTimer, so ticks need a running event loop in
 * the timer's thread.
 */
#pragma once

#include <QTimer>

#include "features/messenger/presentation/shell/state/workspace_timer.h"

// A WorkspaceTimer over QTimer.
class QtWorkspaceTimer : public WorkspaceTimer {
public:
    QtWorkspaceTimer();

    void start(std::chrono::milliseconds interval, std::function<void()> onTick) override;
    void stop() override;
    bool isActive() const override;
    std::chrono::milliseconds interval() const override;

private:
    // QTimer cannot be copied, so neither can this class, and the captured `this` stays right.
    QTimer timer_;
    std::function<void()> onTick_;
};
