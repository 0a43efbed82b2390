#pragma once

#include <QPointer>
#include <QString>

#include "features/messenger/presentation/shell/state/composer_drafts.h"
#include "features/messenger/presentation/shell/state/step_freshness.h"

class WorkspaceState;

// The workspace's form of StepFreshness, the one check every asynchronous workspace step makes
// after each co_await, before it touches anything of the state: made when the step starts, it
// remembers the session token and the workspace generation (a reset starts a new one), and
// whatever the step adds with the `for...` claims. Copy it into the coroutine; it never dangles.
class WorkspaceStepGuard {
public:
    explicit WorkspaceStepGuard(WorkspaceState& state);

    // The result is for this conversation: it must still be the open one (trimmed ids).
    WorkspaceStepGuard forConversation(const QString& conversationId) const;
    // The result is for this addressee: the same conversation, or a contact's and the
    // conversation a first message made with that contact (ComposerDrafts::isSame).
    WorkspaceStepGuard forThread(const ComposerDrafts::Owner& addressee) const;
    // The result fills a slot of its own (a conversation load, a shared-content page): `number`
    // must still be the latest request of `series`.
    WorkspaceStepGuard forRequest(const StepFreshness::Series& series, quint64 number) const;
    // The result is for a list of the list column: the search it fetched with must still be the
    // search, and `number` the latest request of `series` (or a later one only adding to it).
    WorkspaceStepGuard forList(const StepFreshness::Series& series, quint64 number) const;

    // The token the step started with (possibly empty).
    const QString& token() const { return freshness_.token(); }

    // The workspace still exists and is not disposed: enough only for what a reset keeps
    // (devices, dialogs of the window).
    bool isShown() const;
    // Shown, the same generation and session token, and every claim still holds.
    bool isCurrent() const;
    // Shown, the same generation and session token, whatever the claims say: for a busy flag
    // of this session that the step must still clear.
    bool isSameSession() const;
    // Current, and `conversationId` (trimmed) is still the open conversation's id.
    bool isCurrentFor(const QString& conversationId) const;

    // The state; only valid while isShown().
    WorkspaceState& state() const { return *state_; }

private:
    QPointer<WorkspaceState> state_;
    StepFreshness freshness_;
    quint64 generation_ = 0;
};
