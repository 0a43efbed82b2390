#include "features/messenger/presentation/shell/state/workspace_story_steps.h"

#include "core/app_exception.h"
#include "core/stories/story_api_client.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"

WorkspaceStorySteps::WorkspaceStorySteps(WorkspaceState& state)
    : WorkspaceStepGroup(state)
{
}

QCoro::Task<void> WorkspaceStorySteps::loadStories(bool silent)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    if (guard.token().isEmpty()) {
        if (!silent) {
            ws.update([](WorkspaceFields& f) {
                f.isLoadingStories = false;
                f.storiesErrorMessage = QStringLiteral("Missing session token. Please sign in again.");
            });
        }
        co_return;
    }
    if (!silent) {
        ws.update([](WorkspaceFields& f) {
            f.isLoadingStories = true;
            f.storiesErrorMessage.reset();
        });
    }
    try {
        StoriesPage page = co_await ws.services().storyClient->fetchStories(guard.token());
        if (!guard.isCurrent())
            co_return;
        ws.update([&page](WorkspaceFields& f) {
            f.storyGroups = page.groups();
            f.hasMyStory = page.hasMyStory();
            f.isLoadingStories = false;
            f.storiesErrorMessage.reset();
        });
    } catch (...) {
        if (!guard.isCurrent())
            co_return;
        const QString text = failureText(std::current_exception());
        ws.update([&text](WorkspaceFields& f) {
            f.isLoadingStories = false;
            f.storiesErrorMessage = text;
        });
    }
}
