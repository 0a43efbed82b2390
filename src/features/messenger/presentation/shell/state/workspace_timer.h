#pragma once

#include <chrono>
#include <functional>

// A repeating timer of the workspace (the poll, a recording's one-second counter).
class WorkspaceTimer {
public:
    virtual ~WorkspaceTimer() = default;

    // Replaces a running schedule; `onTick` runs on the UI thread after every interval.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> onTick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual std::chrono::milliseconds interval() const = 0;
};
