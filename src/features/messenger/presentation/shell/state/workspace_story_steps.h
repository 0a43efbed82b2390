#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "core/chat/chat_reaction_type.h"
#include "core/stories/story_activity_page.h"
#include "core/stories/story_group.h"
#include "features/messenger/presentation/shell/state/step_freshness.h"
#include "features/messenger/presentation/shell/state/workspace_step_group.h"
#include "features/messenger/presentation/stories/story_composer_dialog_props.h"
#include "features/messenger/presentation/stories/story_viewer_dialog_props.h"

class QDialog;
class QWidget;

// The story strip above the conversation list, the viewer and the composer it opens, and every
// story request those dialogs make. The state owns no widgets: the page hands in the makers of
// the two dialogs, and the steps open them through the UI host and await their end.
class WorkspaceStorySteps : public WorkspaceStepGroup {
public:
    using ViewerMaker = std::function<QDialog*(QWidget* parent, StoryViewerDialogProps props)>;
    using ComposerMaker = std::function<QDialog*(QWidget* parent, StoryComposerDialogProps props)>;

    explicit WorkspaceStorySteps(WorkspaceState& state);

    void setDialogMakers(ViewerMaker viewer, ComposerMaker composer);

    // A silent load shows no spinner and reports a failure only in the strip's error text.
    QCoro::Task<void> loadStories(bool silent = false);

    // The strip's "view all": the first group with unseen items, else the first group; the
    // composer when there are none; a new load when the last one failed.
    void openStoriesEntryPoint();
    static std::optional<StoryGroup> entryGroup(const QList<StoryGroup>& groups, const QString& viewerUserId);

    // Complete when the dialog has closed.
    QCoro::Task<void> showStoryViewer(StoryGroup group);
    QCoro::Task<void> showStoryComposer();

    // Upload, publish and reload; fails with the failure of any step, and also when it cannot
    // start (no session, or another publish under way), so the composer keeps the choice.
    QCoro::Task<void> publishStoryFromComposer(QString caption, StoryComposerMediaSelection selection);

    // Never fails; only others' items not yet viewed are sent.
    QCoro::Task<void> markStoryViewed(StoryItem item);
    // Fail with the request's failure.
    QCoro::Task<void> reactToStory(StoryItem item, ChatReactionType reaction);
    QCoro::Task<void> replyToStory(StoryItem item, QString text);
    QCoro::Task<StoryViewersPage> loadStoryViewers(StoryItem item);
    QCoro::Task<StoryReactionsPage> loadStoryReactions(StoryItem item);
    // Never fails.
    QCoro::Task<void> refreshConversationsAfterStoryAction();

    // What the viewer and composer are handed (also for tests and previews).
    StoryViewerDialogProps viewerProps(const StoryGroup& group);
    StoryComposerDialogProps composerProps();

    // Translation keys of the failures a step raises itself.
    static constexpr const char* notSignedInKey = "missing_session_token";
    static constexpr const char* publishRunningKey = "story_publish_running";
    static constexpr const char* noUploadedMediaKey = "story_media_not_returned";

private:
    // The strip's loads, a publish's own reload among them.
    StepFreshness::Series storyLoads_;
    ViewerMaker makeViewer_;
    ComposerMaker makeComposer_;
};
