#pragma once

#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/auth/auth_api_client.h"
#include "core/auth/auth_controller.h"
#include "core/auth/auth_storage.h"
#include "core/network/api_http_client.h"
#include "core/stories/story_api_client.h"
#include "features/messenger/presentation/shell/state/application_state_source.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_notification_steps.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "features/messenger/presentation/shell/state/workspace_story_steps.h"
#include "support/await_task.h"
#include "support/loopback_server.h"
#include "support/memory_credential_store.h"
#include "support/memory_preferences_store.h"
#include "support/workspace_fakes.h"

// A workspace over the loopback server, signed in as a demo member, with fakes for everything
// that is not the server. The account controller's changes reach the state as the root hands
// them on.
struct WorkspaceRig {
    LoopbackServer server;
    ApiHttpClient authHttp;
    AuthApiClient authClient{&authHttp};
    MemoryPreferencesStore preferences;
    MemoryCredentialStore credentials;
    AuthStorage storage{preferences, credentials};
    AuthController auth{authClient, storage};
    ApiHttpClient chatHttp;
    ScriptedChatClient chat{&chatHttp};
    ApiHttpClient storyHttp;
    StoryApiClient stories{&storyHttp};
    RecordingNotifier notifier;
    GrantingPermissions permissions;
    ManualClock clock;
    RecordingUiHost ui;
    ApplicationStateSource applicationState;
    std::unique_ptr<WorkspaceState> state;

    // Without `makeState` the rig only signs in and holds the services (a page makes the state).
    explicit WorkspaceRig(const QString& member = QStringLiteral("maya"), AppSettings settings = {},
                          bool makeState = true, const Json& seed = DevServer::embeddedSeed())
        : server(seed)
    {
        signIn(member);
        if (!makeState)
            return;
        state = std::make_unique<WorkspaceState>(services(), WorkspaceInputs{.settings = settings});
        QObject::connect(&auth, &AuthController::changed, state.get(), [this] { state->updateInputs(state->inputs()); });
    }

    ~WorkspaceRig()
    {
        // The workspace first; then what it still waits for ends as failures, so no step is
        // left suspended when the clients go.
        state.reset();
        for (ApiHttpClient* http : {&chatHttp, &storyHttp, &authHttp})
            http->endRequestsInFlight();
    }

    WorkspaceServices services()
    {
        return WorkspaceServices{
            .authController = &auth,
            .chatClient = &chat,
            .storyClient = &stories,
            .notifier = &notifier,
            .permissions = &permissions,
            .preferences = &preferences,
            .clock = &clock,
            .uiHost = &ui,
            .applicationState = &applicationState,
        };
    }

    bool signIn(const QString& member)
    {
        const auto outcome = awaitTask(auth.signIn(member, QStringLiteral("velmor-demo")));
        return outcome.succeeded() && *outcome.value;
    }

    DevServer& dev() { return server.server(); }
    const WorkspaceFields& fields() const { return state->fields(); }
    WorkspaceLoadingSteps& loading() { return state->loading(); }
    ManualTimer* pollTimer() const { return clock.timers.isEmpty() ? nullptr : clock.timers.last(); }

    // Starts the workspace and waits for its first load, conversation and poll to settle.
    bool startAndSettle()
    {
        state->start();
        return settle();
    }
    bool settle(int timeoutMs = 30000) { return settle(*state, timeoutMs); }
    // Waits until `workspace` loads, polls and opens nothing.
    static bool settle(const WorkspaceState& workspace, int timeoutMs = 30000)
    {
        return QTest::qWaitFor(
                   [&workspace] {
                       const WorkspaceFields& f = workspace.fields();
                       return !f.isLoadingWorkspace && !f.isPolling && !f.isLoadingConversation && !f.isLoadingStories;
                   },
                   timeoutMs)
            && (QTest::qWait(50), true);
    }
    bool poll()
    {
        auto outcome = awaitTask(loading().pollChats());
        return outcome.succeeded();
    }
    QStringList conversationIds() const
    {
        QStringList ids;
        for (const ChatConversationSummary& row : fields().conversations)
            ids << row.conversationId();
        return ids;
    }
};
