/*
 * Holds the workspace's fields and leads them through their life: start() takes over drafts and
 * begins the loads and polling, a changed session token resets everything, and dispose() ends it
 * once. Step groups change the fields through update(), which applies the change at once and
 * announces it later with a single queued changed(). Signals such as sessionEnding, workspaceReset
 * and sectionOpened let step groups react without being called by name. The services are used
 * through plain pointers, several of which are tested for null before use.
 */
#include "features/messenger/presentation/shell/state/workspace_state.h"

#include <QMetaObject>

#include <algorithm>

#include "core/auth/auth_controller.h"
#include "features/messenger/presentation/shell/state/application_state_source.h"
#include "features/messenger/presentation/shell/state/ui_host.h"
#include "features/messenger/presentation/shell/state/workspace_action_steps.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/shell/state/workspace_incoming_call_steps.h"
#include "features/messenger/presentation/shell/state/workspace_clock.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_notification_steps.h"
#include "features/messenger/presentation/shell/state/workspace_notifier.h"
#include "features/messenger/presentation/shell/state/workspace_story_steps.h"
#include "translations/app_translations.h"

namespace {

// The two sections that selectSection treats as having a thread list.
constexpr int chatsSection = 0;
constexpr int contactsSection = 2;
constexpr int sectionCount = 5;
// Used when the configured interval is zero or negative.
constexpr qint64 defaultPollSeconds = 3;
// A server asking for longer would leave new messages and calls unseen for longer than anyone
// waits: five minutes at most.
constexpr qint64 longestPollSeconds = 5 * 60;

// Other settings must not restart the timer, since a restart would put off the next poll.
bool pollingSettingsDiffer(const AppSettings& a, const AppSettings& b)
{
    return a.chatPollingEnabled != b.chatPollingEnabled || a.chatPollingIntervalSeconds != b.chatPollingIntervalSeconds;
}

} // namespace

// Only stores and wires things up; nothing is loaded and no timer runs until start().
WorkspaceState::WorkspaceState(WorkspaceServices services, WorkspaceInputs inputs, QObject* parent)
    : QObject(parent)
    , services_(services)
    , inputs_(std::move(inputs))
    , dataController_(services.chatClient)
    , reactionsController_(services.chatClient)
{
}

// Does nothing if the owner has already disposed of the state. Otherwise the closing signals still
// go out while the members exist.
WorkspaceState::~WorkspaceState()
{
    dispose();
}

// ---- Life cycle ----

void WorkspaceState::start()
{
    // Runs once, and not after dispose(), so a second call cannot load or connect twice.
    if (started_ || disposed_)
        return;
    started_ = true;
    if (services_.applicationState) {
        // From where the application is now: a window that never had the focus is in the
        // background, and its messages deserve a notification.
        handleApplicationStateChanged(services_.applicationState->state());
        connect(services_.applicationState, &ApplicationStateSource::stateChanged, this,
                &WorkspaceState::handleApplicationStateChanged);
    }
    // Remembered so that updateInputs and handleAccountChanged can tell a switched session from an
    // unchanged one.
    fields_.activeSessionToken = token();
    // What the member wrote in an earlier workspace of this program comes back.
    if (services_.drafts)
        fields_.composerDrafts = *services_.drafts;
    fields_.composerDrafts.switchAccount(viewerUserId(), fields_.composerText, false);
    steps<WorkspaceComposeSteps>().adoptOutbox();
    steps<WorkspaceActionSteps>().adoptOutlivedBlocks();
    steps<WorkspaceIncomingCallSteps>().adoptOutlivedHangUps();
    loading().loadWorkspaceData(false);
    stories().loadStories(false);
    loading().loadReactionTypes();
    loading().loadStickers();
    registerNotificationClicks();
    configurePolling();
}

void WorkspaceState::dispose()
{
    if (disposed_)
        return;
    // Sent before disposed_ is set and generation_ rises, so listeners still find the session in
    // place. A state that never started has no session to end.
    if (started_)
    Q_EMIT sessionEnding();
    disposed_ = true;
    ++generation_;
    // Only a started state took the stored drafts over; writing back from one that did not would
    // replace them with its empty ones. The work is done on copies, and switching to the same
    // account hands over the text still in the composer, together with whether it belongs to an
    // edit.
    if (started_ && services_.drafts) {
        ComposerDrafts kept = fields_.composerDrafts;
        QString written = fields_.composerText;
        kept.switchAccount(kept.account(), written, fields_.editingMessage.has_value());
        *services_.drafts = std::move(kept);
    }
    Q_EMIT disposing();
    if (services_.applicationState)
        disconnect(services_.applicationState, nullptr, this, nullptr);
    if (pollTimer_)
        pollTimer_->stop();
}

// The new inputs are stored even when the workspace is not shown. The steps below read inputs_, so
// the exchange must come first, and each runs only if its own part differs.
void WorkspaceState::updateInputs(WorkspaceInputs inputs)
{
    const WorkspaceInputs previous = std::exchange(inputs_, std::move(inputs));
    if (!isShown())
        return;
    if (previous.settings.appName != inputs_.settings.appName)
        registerNotificationClicks();
    if (pollingSettingsDiffer(previous.settings, inputs_.settings))
        configurePolling();
    if (fields_.activeSessionToken != token())
        resetWorkspaceForActiveSession();
    if (!(previous == inputs_))
        scheduleChanged();
}

QCoro::Task<void> WorkspaceState::handleAccountChanged()
{
    // The root runs the update step as soon as the account controller has switched, before the
    // dialog closes; resetting again for the same token would only load everything twice.
    if (fields_.activeSessionToken != token())
        resetWorkspaceForActiveSession();
    // Ends without waiting for the loads that a reset starts.
    co_return;
}

// The order matters: listeners hear sessionEnding while the old fields are still there, then
// generation_ rises and the timer stops, then the fields are replaced, and workspaceReset goes out
// before the first load for the new session starts.
void WorkspaceState::resetWorkspaceForActiveSession()
{
    if (!isShown())
        return;
    Q_EMIT sessionEnding();
    ++generation_;
    if (pollTimer_)
        pollTimer_->stop();
    const QString current = token();
    const QString account = viewerUserId();
    update([&current, &account](WorkspaceFields& f) { f = f.afterReset(current, account); });
    Q_EMIT workspaceReset();
    loading().loadWorkspaceData(false);
    stories().loadStories(false);
    loading().loadReactionTypes();
    loading().loadStickers();
    configurePolling();
}

void WorkspaceState::configurePolling()
{
    // Stopped before the conditions are tested, so that switching polling off leaves no timer
    // running.
    if (pollTimer_)
        pollTimer_->stop();
    if (!isShown() || !inputs_.settings.chatPollingEnabled || !services_.clock)
        return;
    const qint64 configured = inputs_.settings.chatPollingIntervalSeconds;
    // For example, 0 gives 3 seconds, 10 stays 10, and 900 is cut to 300.
    const qint64 seconds = configured > 0 ? std::min(configured, longestPollSeconds) : defaultPollSeconds;
    if (!pollTimer_)
        pollTimer_ = services_.clock->createTimer();
    pollTimer_->start(std::chrono::seconds(seconds), [this] { loading().pollChats(); });
}

void WorkspaceState::handleApplicationStateChanged(Qt::ApplicationState state)
{
    // Only the active state counts as foreground; a visible window without focus does not. Written
    // directly, so no changed() follows.
    fields_.isAppInForeground = state == Qt::ApplicationActive;
}

void WorkspaceState::registerNotificationClicks()
{
    if (!services_.notifier)
        return;
    // The notifier outlives this state and may keep the callback, so a click after the workspace
    // has closed must find a null pointer, not a dangling one.
    const QPointer<WorkspaceState> self(this);
    services_.notifier->initialize(inputs_.settings.appName, [self](const QString& conversationId) {
        if (self)
            self->notifications().handleDesktopNotificationConversationSelected(conversationId);
    });
}

// ---- Reading ----

QString WorkspaceState::token() const
{
    return services_.authController ? services_.authController->token() : QString();
}

QString WorkspaceState::viewerUserId() const
{
    // Without a controller or a session the id is empty.
    const auto* controller = services_.authController;
    return controller && controller->session() ? controller->session()->user.userId : QString();
}

QString WorkspaceState::viewerUserName() const
{
    const auto* controller = services_.authController;
    const QString name = controller && controller->session() ? controller->session()->user.userName : QString();
    return name.isEmpty() ? AppTranslations::text(QStringLiteral("you")) : name;
}

QString WorkspaceState::viewerUserPicture() const
{
    const auto* controller = services_.authController;
    return controller && controller->session() ? controller->session()->user.userPicture.value_or(QString()) : QString();
}

// ---- Changing ----

void WorkspaceState::update(const std::function<void(WorkspaceFields&)>& change)
{
    // This copy shares its buffer with the field, which makes it cheap and lets the test below
    // recognise an untouched text.
    const QString composed = fields_.composerText;
    change(fields_);
    // The field hears of a new text at once, before a keystroke could write the old one back.
    const QString& now = fields_.composerText;
    // The same buffer and length mean that the text was not touched, which spares most updates a
    // character comparison. Otherwise the contents decide: replacing "hi" with another "hi" emits
    // nothing.
    if ((now.constData() != composed.constData() || now.size() != composed.size()) && now != composed)
        Q_EMIT composerTextReplaced(now);
    scheduleChanged();
}

// Merges changes: three updates in one pass of the event loop give one changed(), sent after the
// running code has returned. With this as the context object, Qt drops the queued call if the
// state is destroyed first.
void WorkspaceState::scheduleChanged()
{
    if (changePending_ || disposed_)
        return;
    changePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a listener that changes the fields gets another
            // changed() scheduled.
            changePending_ = false;
            if (!disposed_)
                Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

void WorkspaceState::showInlineError(QString message, std::optional<SnackBarAction> action,
                                     std::chrono::milliseconds duration)
{
    if (!isShown())
        return;
    // The field must take its copy before the message is moved on in the next line.
    update([&message](WorkspaceFields& f) { f.errorMessage = message; });
    showSnackBar(std::move(message), std::move(action), duration);
}

void WorkspaceState::showSnackBar(QString message, std::optional<SnackBarAction> action,
                                  std::chrono::milliseconds duration)
{
    if (!isShown())
        return;
    // Read before the action is moved into the request. A message that offers an action is marked
    // persistent.
    const bool persistent = action.has_value();
    showSnackBar(SnackBarRequest{
        .message = std::move(message),
        .action = std::move(action),
        .duration = duration,
        .persistent = persistent,
    });
}

void WorkspaceState::showSnackBar(SnackBarRequest request)
{
    if (isShown() && services_.uiHost)
        services_.uiHost->showSnackBar(std::move(request));
}

// ---- Step groups ----

WorkspaceLoadingSteps& WorkspaceState::loading()
{
    return steps<WorkspaceLoadingSteps>();
}

WorkspaceNotificationSteps& WorkspaceState::notifications()
{
    return steps<WorkspaceNotificationSteps>();
}

WorkspaceStorySteps& WorkspaceState::stories()
{
    return steps<WorkspaceStorySteps>();
}

// ---- View callbacks ----

void WorkspaceState::selectSection(int index)
{
    if (index < 0 || index >= sectionCount)
        return;
    // Sections 0 and 2 reset the filter and show the list in the compact layout; section 3, for
    // instance, hides the list and keeps the filter.
    update([index](WorkspaceFields& f) {
        f.selectedSectionIndex = index;
        const bool threads = index == chatsSection || index == contactsSection;
        if (threads)
            f.threadFilterIndex = 0;
        f.showThreadListInCompactLayout = threads;
    });
    // Sent after the update, so listeners read the new section from the fields; the settings steps
    // start their loads from here.
    Q_EMIT sectionOpened(index);
}

void WorkspaceState::selectThreadFilter(int index)
{
    update([index](WorkspaceFields& f) { f.threadFilterIndex = index; });
}

void WorkspaceState::selectThread(std::optional<QString> conversationId, QString userId)
{
    // The compact layout turns to the conversation at once; the load is started and not awaited.
    update([](WorkspaceFields& f) { f.showThreadListInCompactLayout = false; });
    loading().loadConversation(std::move(conversationId), std::move(userId), false);
}

void WorkspaceState::showThreadList()
{
    update([](WorkspaceFields& f) { f.showThreadListInCompactLayout = true; });
}

void WorkspaceState::setContactInfoPanelOpen(bool open)
{
    update([open](WorkspaceFields& f) { f.isContactInfoPanelOpen = open; });
}

// ---- Profile menu ----

void WorkspaceState::chooseThemeMode(AppThemeMode mode)
{
    // The mode is not kept in the fields; whoever listens has to apply it.
    Q_EMIT themeModeChangeRequested(mode);
}

void WorkspaceState::chooseLocale(AppLocale locale)
{
    Q_EMIT localeChangeRequested(std::move(locale));
}

void WorkspaceState::setDoNotDisturb(bool enabled)
{
    update([enabled](WorkspaceFields& f) { f.doNotDisturb = enabled; });
}

QCoro::Task<void> WorkspaceState::signOut()
{
    // Clears no fields itself: the reset follows when updateInputs or handleAccountChanged finds a
    // different token.
    if (services_.authController)
        co_await services_.authController->signOut();
}
