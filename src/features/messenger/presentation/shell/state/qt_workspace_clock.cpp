/*
 * Gives each caller a QTimer-backed timer of its own and reads the wall clock, which can jump when
 * the system time is set.
 */
#include "features/messenger/presentation/shell/state/qt_workspace_clock.h"

#include <QDateTime>

#include "features/messenger/presentation/shell/state/qt_workspace_timer.h"

std::unique_ptr<WorkspaceTimer> QtWorkspaceClock::createTimer()
{
    return std::make_unique<QtWorkspaceTimer>();
}

qint64 QtWorkspaceClock::currentMSecsSinceEpoch() const
{
    return QDateTime::currentMSecsSinceEpoch();
}
