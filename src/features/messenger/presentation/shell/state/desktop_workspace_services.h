#pragma once

#include <memory>

#include "features/messenger/presentation/shell/state/desktop_workspace_notifier.h"
#include "features/messenger/presentation/shell/state/desktop_workspace_permissions.h"
#include "features/messenger/presentation/shell/state/qt_workspace_clock.h"
#include "features/messenger/presentation/shell/state/workspace_services.h"

class ApiHttpClient;

// The services of a running workspace: a chat and a story client, each over an HTTP client of
// its own, desktop notifications and permissions, the system clock and the application's state.
// The widget side brings the UI host; the root may bring the preferences store. Keep this alive
// for as long as the WorkspaceState made over it.
class DesktopWorkspaceServices {
public:
    DesktopWorkspaceServices(AuthController* authController, UiHost* uiHost, PreferencesStore* preferences = nullptr);
    ~DesktopWorkspaceServices();

    const WorkspaceServices& services() const { return services_; }

private:
    std::unique_ptr<ApiHttpClient> chatHttp_;
    std::unique_ptr<ApiHttpClient> storyHttp_;
    std::unique_ptr<ChatApiClient> chatClient_;
    std::unique_ptr<StoryApiClient> storyClient_;
    std::unique_ptr<ApplicationStateSource> applicationState_;
    DesktopWorkspaceNotifier notifier_;
    DesktopWorkspacePermissions permissions_;
    QtWorkspaceClock clock_;
    WorkspaceServices services_;
};
