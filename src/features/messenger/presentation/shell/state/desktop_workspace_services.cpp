#include "features/messenger/presentation/shell/state/desktop_workspace_services.h"

#include "core/chat/chat_api_client.h"
#include "core/network/api_http_client.h"
#include "core/platform/desktop_notification_service.h"
#include "core/stories/story_api_client.h"
#include "features/messenger/presentation/shell/state/application_state_source.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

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
    // While the clients still exist: the steps resume, find the workspace gone and stop.
    endRequestsInFlight(*chatHttp_);
    endRequestsInFlight(*storyHttp_);
}

void DesktopWorkspaceServices::endRequestsInFlight(ApiHttpClient& http)
{
    const QList<QNetworkReply*> replies = http.manager()->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        if (!reply->isFinished())
            reply->abort();
    }
}
