#pragma once

#include <QPointer>
#include <QString>

class WorkspaceState;

// The one check every asynchronous workspace step makes after each co_await, before it touches
// anything of the state: made when the step starts, it remembers the session token and the
// workspace generation (a reset starts a new one). Copy it into the coroutine; it never dangles.
class WorkspaceStepGuard {
public:
    explicit WorkspaceStepGuard(WorkspaceState& state);

    // The token the step started with (possibly empty).
    const QString& token() const { return token_; }

    // The workspace still exists and is not disposed.
    bool isShown() const;
    // Shown, the same generation and the same session token.
    bool isCurrent() const;
    // Current, and `conversationId` (trimmed) is still the open conversation's id.
    bool isCurrentFor(const QString& conversationId) const;

    // The state; only valid while isShown().
    WorkspaceState& state() const { return *state_; }

private:
    QPointer<WorkspaceState> state_;
    QString token_;
    quint64 generation_ = 0;
};
