#pragma once

#include <QtGlobal>

#include <memory>

#include "features/messenger/presentation/shell/state/workspace_timer.h"

// Time as the workspace sees it, so that tests can step it.
class WorkspaceClock {
public:
    virtual ~WorkspaceClock() = default;

    virtual std::unique_ptr<WorkspaceTimer> createTimer() = 0;
    virtual qint64 currentMSecsSinceEpoch() const = 0;
};
