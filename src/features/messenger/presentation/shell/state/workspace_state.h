#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "core/theme/app_theme_mode.h"
#include "features/messenger/presentation/controllers/conversation_data_controller.h"
#include "features/messenger/presentation/controllers/message_reactions_controller.h"
#include "features/messenger/presentation/shell/state/snack_bar_request.h"
#include "features/messenger/presentation/shell/state/workspace_fields.h"
#include "features/messenger/presentation/shell/state/workspace_inputs.h"
#include "features/messenger/presentation/shell/state/workspace_services.h"
#include "features/messenger/presentation/shell/state/workspace_step_group.h"
#include "features/messenger/presentation/shell/state/workspace_step_guard.h"

class WorkspaceLoadingSteps;
class WorkspaceNotificationSteps;
class WorkspaceStorySteps;
class WorkspaceTimer;

// The signed-in workspace without its widgets: the one field list, the life cycle, the poll
// timer, the reset for a new session and the steps that load and poll. Views read `fields()`
// after every `changed()` and call back into the state or one of its step groups.
//
// Adding a step
// - A field goes into WorkspaceFields (workspace_fields.h) with its start value; add it to
//   WorkspaceFields::afterReset only when a session reset must keep it.
// - A feature's steps go into a class of their own, in a file pair of their own, derived from
//   WorkspaceStepGroup; reach it with `state.steps<MySteps>()` (made on first use, lives as
//   long as the state). Nothing in this file changes for it.
// - Every asynchronous step starts with `auto guard = state().beginStep();` and after each
//   co_await goes on only while `guard.isCurrent()` (or `isCurrentFor(id)` for a step fetched
//   for the open conversation, or `isShown()` where a step only needs the workspace to exist).
//   Read the token from `guard.token()`; do nothing when it is empty. Until the guard has said
//   yes, touch nothing of the state or the group, not even `this`: both may be gone. Read what
//   a request needs before its co_await.
// - `co_return` a field only as a copy: QCoro moves out of a non-const lvalue it returns.
// - A step changes what views show only through `update(...)`; all updates of one event-loop
//   turn end in a single `changed()`. `quietFields()` is for bookkeeping nobody sees.
// - Failures go to an error field or `showInlineError`; never let one escape a step that views
//   start without awaiting. Questions and dialogs go through UiHost; nothing calls exec().
// - Extension points: `setIncomingCallCheck` (the poll's last step), `sectionOpened` (after a
//   section switch, e.g. loading settings data), `sessionEnding` (before every reset and the
//   disposal, while the fields are still the session's), `workspaceReset` (after every reset),
//   `disposing` (stop a group's own timers).
class WorkspaceState : public QObject {
    Q_OBJECT
public:
    // The poll's call check; its failure ends that poll silently.
    using PollStep = std::function<QCoro::Task<void>()>;

    WorkspaceState(WorkspaceServices services, WorkspaceInputs inputs, QObject* parent = nullptr);
    ~WorkspaceState() override;

    // ---- Life cycle ----
    // The start step, once, when the workspace is first shown: first loads, notifications, polling.
    void start();
    // Stops following the application, cancels the poll; later results are dropped. Idempotent.
    void dispose();
    bool isShown() const { return started_ && !disposed_; }
    // The update step: the root hands the inputs again after every change of the account, the
    // settings, the theme or the locale. Re-arms polling, re-registers notification clicks and
    // resets the workspace for a new session token, as each input requires.
    void updateInputs(WorkspaceInputs inputs);
    // After a switch to a connected account: always resets for the current token.
    QCoro::Task<void> handleAccountChanged();
    void resetWorkspaceForActiveSession();
    void configurePolling();
    void handleApplicationStateChanged(Qt::ApplicationState state);

    // ---- What views and steps read ----
    const WorkspaceFields& fields() const { return fields_; }
    const WorkspaceInputs& inputs() const { return inputs_; }
    const WorkspaceServices& services() const { return services_; }
    // Read fresh from the account controller; empty without a session.
    QString token() const;
    QString viewerUserId() const;
    // The session user's name, "You" without one.
    QString viewerUserName() const;
    QString viewerUserPicture() const;
    const WorkspaceTimer* pollTimer() const { return pollTimer_.get(); }

    ConversationDataController& dataController() { return dataController_; }
    MessageReactionsController& reactionsController() { return reactionsController_; }

    // ---- Changing the state ----
    void update(const std::function<void(WorkspaceFields&)>& change);
    WorkspaceFields& quietFields() { return fields_; }
    WorkspaceStepGuard beginStep() { return WorkspaceStepGuard(*this); }
    quint64 generation() const { return generation_; }

    // Keeps the text as the error and shows it at the bottom of the window: 4 seconds, or, with
    // an action, until the user takes it or dismisses it.
    void showInlineError(QString message, std::optional<SnackBarAction> action = std::nullopt,
                         std::chrono::milliseconds duration = std::chrono::seconds(4));
    // Only the short message at the bottom of the window, with the same rules.
    void showSnackBar(QString message, std::optional<SnackBarAction> action = std::nullopt,
                      std::chrono::milliseconds duration = std::chrono::seconds(4));
    void showSnackBar(SnackBarRequest request);

    // ---- Step groups ----
    WorkspaceLoadingSteps& loading();
    WorkspaceNotificationSteps& notifications();
    WorkspaceStorySteps& stories();
    template <typename Group>
    Group& steps()
    {
        auto& slot = groups_[std::type_index(typeid(Group))];
        if (!slot)
            slot = std::make_unique<Group>(*this);
        return static_cast<Group&>(*slot);
    }

    void setIncomingCallCheck(PollStep check) { incomingCallCheck_ = std::move(check); }
    const PollStep& incomingCallCheck() const { return incomingCallCheck_; }

    // ---- View callbacks ----
    void selectSection(int index);
    void selectThreadFilter(int index);
    // A row of the list: shows the thread and opens it with the loading indicator.
    void selectThread(std::optional<QString> conversationId, QString userId);
    // The back button of the single-pane layout.
    void showThreadList();
    void setContactInfoPanelOpen(bool open);
    // The text fields as the user types; typing alone rebuilds nothing.
    void setSearchText(QString text) { fields_.searchText = std::move(text); }
    void setComposerText(QString text) { fields_.composerText = std::move(text); }

    // ---- Profile menu ----
    // Asks the root to apply the mode, even when it is the current one.
    void chooseThemeMode(AppThemeMode mode);
    void setDoNotDisturb(bool enabled);
    QCoro::Task<void> signOut();
    // The settings section's language choice; the root applies it.
    void chooseLocale(AppLocale locale);

Q_SIGNALS:
    // Once per event-loop turn in which anything views show has changed.
    void changed();
    void themeModeChangeRequested(AppThemeMode mode);
    void localeChangeRequested(AppLocale locale);
    // After a section switch has been applied.
    void sectionOpened(int index);
    // Before a reset or the disposal puts the session's drafts aside: what a step group holds
    // for the member (a recording) goes into the drafts now.
    void sessionEnding();
    // After a reset has emptied the workspace and started loading it again.
    void workspaceReset();
    // When dispose() begins: stop timers and release what a step group holds.
    void disposing();
    // A click on a desktop notification opened this conversation; the window should come forward.
    void conversationOpenedFromNotification(const QString& conversationId);
    // A step wants the composer field focused (true) or left (false); the view obliges.
    void composerFocusRequested(bool focused);
    // The composer may be written in again after a step took it away: the view gives the focus
    // back unless the member has moved it out of the conversation meanwhile.
    void composerFocusReturned();
    // A step replaced the composer's text (a send went through, an edit began or ended, another
    // conversation opened).
    void composerTextReplaced(const QString& text);

private:
    void registerNotificationClicks();
    void scheduleChanged();

    WorkspaceServices services_;
    WorkspaceInputs inputs_;
    WorkspaceFields fields_;
    ConversationDataController dataController_;
    MessageReactionsController reactionsController_;
    std::unique_ptr<WorkspaceTimer> pollTimer_;
    std::unordered_map<std::type_index, std::unique_ptr<WorkspaceStepGroup>> groups_;
    PollStep incomingCallCheck_;
    quint64 generation_ = 1;
    bool started_ = false;
    bool disposed_ = false;
    bool changePending_ = false;
};
