#pragma once

#include "features/messenger/presentation/shell/state/workspace_clock.h"

// The system clock and QTimer-backed timers.
class QtWorkspaceClock : public WorkspaceClock {
public:
    std::unique_ptr<WorkspaceTimer> createTimer() override;
    qint64 currentMSecsSinceEpoch() const override;
};
