#pragma once

class WorkspaceState;

// A group of workspace steps in a file of its own (loading, notifications, stories, and each
// later feature's actions). It lives exactly as long as its state; see WorkspaceState::steps.
class WorkspaceStepGroup {
public:
    explicit WorkspaceStepGroup(WorkspaceState& state)
        : state_(state)
    {
    }
    virtual ~WorkspaceStepGroup() = default;

    WorkspaceStepGroup(const WorkspaceStepGroup&) = delete;
    WorkspaceStepGroup& operator=(const WorkspaceStepGroup&) = delete;

protected:
    WorkspaceState& state() const { return state_; }

private:
    WorkspaceState& state_;
};
