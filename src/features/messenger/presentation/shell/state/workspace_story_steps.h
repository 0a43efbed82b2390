#pragma once

#include <QCoroTask>

#include "features/messenger/presentation/shell/state/workspace_step_group.h"

// The story strip above the conversation list.
class WorkspaceStorySteps : public WorkspaceStepGroup {
public:
    explicit WorkspaceStorySteps(WorkspaceState& state);

    // A silent load shows no spinner and reports a failure only in the strip's error text.
    QCoro::Task<void> loadStories(bool silent = false);
};
