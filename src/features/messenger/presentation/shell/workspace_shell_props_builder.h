#pragma once

#include "core/auth/auth_user.h"
#include "features/messenger/presentation/shell/state/workspace_fields.h"
#include "features/messenger/presentation/shell/state/workspace_inputs.h"
#include "features/messenger/presentation/shell/workspace_shell_props.h"

#include <QString>

#include <optional>

// Who is signed in and how the window looks, besides the workspace's own fields.
struct WorkspaceShellContext {
    bool isDark = false;
    WorkspaceInputs inputs;
    std::optional<AuthUser> sessionUser;
    QString token;
    QString viewerUserId;
    // "You" without a name.
    QString viewerUserName;
    QString viewerUserPicture;
    // The workspace's clock, in milliseconds since the epoch.
    qint64 now = 0;
};

// The one mapping from the workspace's fields to what its frame and panels show, made again
// after every change. Callbacks that return a value are left to the caller.
class WorkspaceShellPropsBuilder {
public:
    static WorkspaceShellProps build(const WorkspaceFields& fields, const WorkspaceShellContext& context);
};
