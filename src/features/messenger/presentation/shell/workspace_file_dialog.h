#pragma once

#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class UiHost;

// The desktop's file picker for the workspace's sends: a file dialog for one existing file,
// opened (never exec()ed) through the UI host and awaited.
class WorkspaceFileDialog {
public:
    using FileFilter = WorkspaceComposeSteps::FileFilter;

    static QCoro::Task<std::optional<QString>> pick(UiHost* host, FileFilter filter);
    static QString nameFilter(FileFilter filter);
};
