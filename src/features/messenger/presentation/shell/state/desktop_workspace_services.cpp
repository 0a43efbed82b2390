#include "features/messenger/presentation/shell/state/desktop_workspace_services.h"

#include "core/chat/chat_api_client.h"
#include "core/network/api_http_client.h"
#include "core/platform/desktop_notification_service.h"
#include "core/stories/story_api_client.h"
#include "features/messenger/presentation/shell/state/application_state_source.h"

DesktopWorkspaceServices::DesktopWorkspaceServices(AuthController* authController, UiHost* uiHost,
                                                   PreferencesStore* preferences)
    : chatHttp_(std::make_unique<ApiHttpClient>())
    , storyHttp_(std::make_unique<ApiHttpClient>())
    , chatClient_(std::make_unique<ChatApiClient>(chatHttp_.get()))
    , storyClient_(std::make_unique<StoryApiClient>(storyHttp_.get()))
    , applicationState_(ApplicationStateSource::followingApplication(nullptr))
    , notifier_(DesktopNotificationService::instance())
{
    services_ = WorkspaceServices{
        .authController = authController,
        .chatClient = chatClient_.get(),
        .storyClient = storyClient_.get(),
        .notifier = &notifier_,
        .permissions = &permissions_,
        .preferences = preferences,
        .clock = &clock_,
        .uiHost = uiHost,
        .applicationState = applicationState_.get(),
    };
}

DesktopWorkspaceServices::~DesktopWorkspaceServices()
{
    // The HTTP clients end their requests as they go; they go first, while the chat and story
    // clients still exist, so the steps resume into whole objects, find the workspace gone and stop.
    chatHttp_.reset();
    storyHttp_.reset();
}
