/*
 * Joins the messenger's widgets to its state: signals from the shell's panels become calls on the
 * workspace state or its step objects, and a change in the state comes back through rebuild, which
 * makes new props for the whole shell. Both constructors build the shell first and the state
 * second, because the state's services include the UI host that stands on the shell. The state
 * does not start until the first setValues gives it theme, locale and settings. Dialogs for
 * stories and accounts are built by functions the page hands over, to the story steps and to the
 * UI host.
 */
#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/conversations/conversation_search_field.h"
#include "features/messenger/presentation/shared/reading_order_focus.h"
#include "translations/app_translations.h"
#include "features/messenger/presentation/shell/workspace_action_wiring.h"
#include "features/messenger/presentation/shell/state/workspace_voice_note_steps.h"

#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/shell/workspace_file_dialog.h"

#include "core/theme/accessible_role.h"
#include "core/theme/enter_presses_focused.h"
#include "core/auth/auth_controller.h"
#include "core/rtc/local_rtc_engine_factory.h"
#include "features/messenger/presentation/calls/call_session_screen_host.h"
#include "features/messenger/presentation/calls/calls_page.h"
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/contact_info/shared_item_downloader.h"
#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_view.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/message_composer.h"
#include "features/messenger/presentation/navigation/connected_accounts_dialog.h"
#include "features/messenger/presentation/navigation/connected_accounts_state.h"
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar.h"
#include "features/messenger/presentation/settings/audio_settings_page.h"
#include "features/messenger/presentation/shared/snack_bar_host.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shell/state/desktop_workspace_services.h"
#include "features/messenger/presentation/shell/state/workspace_incoming_call_steps.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_outgoing_call_steps.h"
#include "features/messenger/presentation/shell/state/workspace_settings_steps.h"
#include "features/messenger/presentation/shell/state/workspace_clock.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "features/messenger/presentation/shell/state/workspace_story_steps.h"
#include "features/messenger/presentation/stories/story_composer_dialog.h"
#include "features/messenger/presentation/stories/story_viewer_dialog.h"
#include "features/messenger/presentation/shell/workspace_shell_props_builder.h"
#include "features/messenger/presentation/shell/workspace_ui_host.h"

#include <QUrl>
#include <QFileInfo>
#include <QDir>
#include <QDesktopServices>
#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Free coroutines: they keep what they need by value, so nothing they use goes away with the
// props or the lambda that started them.
QCoro::Task<std::optional<ChatSharedContentPage>> fetchSharedCategory(QPointer<WorkspaceState> state,
                                                                      QString category, std::optional<int> offset) {
    // The props can hold the callback longer than the state lives. With the state gone the answer
    // is empty and no request is made.
    if (!state) co_return std::nullopt;
    // The panel counts in int, the loading step in qint64. An absent offset stays absent rather
    // than turning into 0.
    const std::optional<qint64> from = offset ? std::optional<qint64>(*offset) : std::nullopt;
    co_return co_await state->loading().fetchSharedContentCategory(std::move(category), from);
}

// The pointer is tested once, before the call; with the state gone the task ends with nothing
// done.
QCoro::Task<void> accountChanged(QPointer<WorkspaceState> state) {
    if (state) co_await state->handleAccountChanged();
}

// For the start-up benchmark: reports on stderr when the conversation list first paints rows,
// in milliseconds since the epoch, then removes itself.
class FirstRowsPaintTrace : public QObject {
public:
    // The panel is the parent, so the trace goes with it even if no row is ever painted. The
    // filter sits on the viewport, which is where a scrolling view gets its paint events.
    FirstRowsPaintTrace(ConversationListPanel* list) : QObject(list), list_(list) {
        list->listView()->viewport()->installEventFilter(this);
    }

protected:
    // Watches paints without stopping them: the answer is false each time, so the viewport still
    // draws. Paints of an empty list are passed over and the filter stays for the next one.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && list_->model()->rowCount() > 0) {
            // Counted now, as the model may have changed by the time the queued report runs.
            const int rows = list_->model()->rowCount();
            // After this paint has reached the window.
            QTimer::singleShot(0, this, [this, rows] {
                std::fprintf(stderr, "velmor: first list paint with %d rows at %lld\n", rows,
                             QDateTime::currentMSecsSinceEpoch());
                deleteLater();
            });
            // Taken off before the timer fires, so another paint in between cannot queue a second
            // report.
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    ConversationListPanel* list_;
};

}  // namespace

// The desktop's services take the UI host, which createShell makes, so the shell has to come
// first. The caller's drafts are put into the services before the state is built from them.
MessengerWorkspacePage::MessengerWorkspacePage(AuthController* controller, PreferencesStore* preferences,
                                               ComposerDrafts* drafts, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    createShell();
    desktop_ = std::make_unique<DesktopWorkspaceServices>(controller, uiHost_.get(), preferences);
    WorkspaceServices services = desktop_->services();
    services.drafts = drafts;
    setUp(services);
}

// Works with services the caller made: desktop_ stays null, so the destructor has none of its own
// to keep for a late hang-up.
MessengerWorkspacePage::MessengerWorkspacePage(AuthController* controller, WorkspaceServices services, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    createShell();
    services.authController = controller;
    setUp(services);
}

// Calls are hung up first, while the services still exist. If any were open, desktop_ moves into
// the timer's lambda, which then owns it until the timer has fired. The timer's context is the
// application and not this page, whose end would cancel it.
MessengerWorkspacePage::~MessengerWorkspacePage() {
    // A call still going must not ring on, or stay open, at the other side. Nothing may wait
    // here (a window may be half gone around this page): the desktop's chat client stays a
    // little while for the request instead.
    if (callHost_->hangUpOpenCalls() > 0 && desktop_)
        QTimer::singleShot(CallSessionScreenHost::exitHangUpLimit, QCoreApplication::instance(),
                           [kept = std::shared_ptr<DesktopWorkspaceServices>(std::move(desktop_))] {});
    // Steps still waiting drop their results; the dialogs go before what they work through.
    state_->dispose();
    uiHost_->closeDialogs();
}

ConnectedAccountsDialog* MessengerWorkspacePage::accountsDialog() const { return accountsDialog_; }

// Looks at the focus one turn of the event loop later, when the show has been handled. A focus on
// a visible widget of this window is left alone; one that is absent, hidden or in another window
// moves to the shell's first stop, if it has one.
void MessengerWorkspacePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // After the sign-in the keyboard starts at the top of the page, not nowhere.
    QTimer::singleShot(0, this, [this] {
        QWidget* focused = QApplication::focusWidget();
        // The page may have been hidden again before this runs.
        if (!isVisible() || (focused && focused->window() == window() && focused->isVisible())) return;
        const QList<QWidget*> stops = ReadingOrderFocus::stops(shell_);
        if (!stops.isEmpty()) stops.first()->setFocus(Qt::OtherFocusReason);
    });
}

// Makes what can exist without a state: the layout, the shell and the UI host. It has to run
// before setUp, which hands the host on to the state.
void MessengerWorkspacePage::createShell() {
    AccessibleRole::install();
    EnterPressesFocused::install();
    setObjectName(QStringLiteral("messengerWorkspacePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    shell_ = new MessengerWorkspaceShell(this);
    layout->addWidget(shell_);
    uiHost_ = std::make_unique<WorkspaceUiHost>(this, shell_->snackBars());
    // Downloads belong to the application and outlive their viewers; their messages go to the
    // window's snack bar while this page shows.
    QPointer<SnackBarHost> snackBars = shell_->snackBars();
    // The downloader is one shared instance, so a message can come after the snack bar is gone;
    // the guarded pointer then drops it.
    SharedItemDownloader::instance().setMessageSink(this, [snackBars](const QString& text, const QString& savedPath) {
        if (!snackBars) return;
        SnackBarRequest request{text};
        // Without a saved path there is only the text. With one, the bar also shows the path and
        // offers its folder: for /tmp/x/photo.png the action opens /tmp/x.
        if (!savedPath.isEmpty()) {
            request.detail = QDir::toNativeSeparators(savedPath);
            const QUrl folder = QUrl::fromLocalFile(QFileInfo(savedPath).absolutePath());
            request.action = SnackBarAction::fromTable(QStringLiteral("open_folder"), [folder] { QDesktopServices::openUrl(folder); });
        }
        snackBars->showMessage(request);
    });
}

// The order counts: the state is built with empty inputs, its signals are connected, the call host
// and the engine factory are made and attached, and then the panels are wired. The state is not
// started here; setValues does that.
void MessengerWorkspacePage::setUp(WorkspaceServices services) {
    services.uiHost = uiHost_.get();
    state_ = std::make_unique<WorkspaceState>(services, WorkspaceInputs{});
    WorkspaceState* state = state_.get();
    connect(state, &WorkspaceState::changed, this, &MessengerWorkspacePage::rebuild);
    connect(state, &WorkspaceState::themeModeChangeRequested, this, &MessengerWorkspacePage::themeModeChangeRequested);
    connect(state, &WorkspaceState::localeChangeRequested, this, &MessengerWorkspacePage::localeChangeRequested);
    connect(state, &WorkspaceState::conversationOpenedFromNotification, this,
            &MessengerWorkspacePage::bringWindowForward);
    // The state asks by signal and the page reaches the widget: true puts the keyboard in the
    // composer, false takes it out.
    connect(state, &WorkspaceState::composerFocusRequested, this, [this](bool focused) {
        if (focused) shell_->conversationPage()->focusComposer();
        else shell_->conversationPage()->clearComposerFocus();
    });
    connect(state, &WorkspaceState::composerFocusReturned, this,
            [this] { shell_->conversationPage()->returnComposerFocus(); });
    connect(state, &WorkspaceState::composerTextReplaced, this,
            [this](const QString& text) { shell_->conversationPage()->composer()->replaceText(text); });
    callHost_ = std::make_unique<CallSessionScreenHost>(this);
    // Once the program quits, the window and this page go without another turn of the loop.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { callHost_->hangUpOpenCallsAndWait(); });
    // The incoming call steps get the call host and this factory together, so both must exist
    // before attach.
    engines_ = std::make_shared<LocalRtcEngineFactory>();
    state->steps<WorkspaceIncomingCallSteps>().attach(callHost_.get(), engines_);
    // Stored device ids are asked for here, before setValues can start the state.
    state->steps<WorkspaceSettingsSteps>().restoreStoredDeviceIds();
    connectPanels();
    connectStories();
    // The list panel owns the trace, so no pointer is kept. Only whether the variable is set
    // counts, not its value.
    if (qEnvironmentVariableIsSet("VELMOR_TRACE_FIRST_LIST_PAINT")) new FirstRowsPaintTrace(shell_->conversationList());
}

// Must run once per state, as a second run would deliver each signal twice. Where the state is the
// receiver, Qt ends the connection with it, so the raw state pointer in those lambdas is not used
// afterwards.
void MessengerWorkspacePage::connectPanels() {
    WorkspaceState* state = state_.get();

    MessengerNavigationSidebar* sidebar = shell_->sidebar();
    connect(sidebar, &MessengerNavigationSidebar::sectionSelected, state, &WorkspaceState::selectSection);
    connect(sidebar, &MessengerNavigationSidebar::themeModeChanged, state, &WorkspaceState::chooseThemeMode);
    connect(sidebar, &MessengerNavigationSidebar::doNotDisturbChanged, state, &WorkspaceState::setDoNotDisturb);
    // The task that openConnectedAccounts returns is dropped: a QCoro task starts to run at the
    // call and needs nobody to wait for it.
    connect(sidebar, &MessengerNavigationSidebar::accountsRequested, this, [this] { openConnectedAccounts(); });
    connect(sidebar, &MessengerNavigationSidebar::signOutRequested, state, [state] { state->signOut(); });

    ConversationListPanel* list = shell_->conversationList();
    connect(list, &ConversationListPanel::refreshRequested, state, [state] { state->loading().refreshWorkspaceData(); });
    connect(list, &ConversationListPanel::searchSubmitted, state,
            [state](const QString& text) { state->loading().submitSearch(text); });
    connect(list, &ConversationListPanel::searchTextChanged, state, &WorkspaceState::setSearchText);
    connect(list, &ConversationListPanel::filterSelected, state, &WorkspaceState::selectThreadFilter);
    connect(list, &ConversationListPanel::itemSelected, state,
            [state](const ConversationListItem& item) { state->selectThread(item.conversationId, item.userId); });
    connect(list, &ConversationListPanel::loadMoreRequested, state, [state] {
        // Contacts and conversations share this list, so the section chosen at the moment of the
        // signal decides which is continued; every section but contacts counts as conversations.
        if (workspaceSectionAt(state->fields().selectedSectionIndex) == WorkspaceSection::contacts)
            state->loading().loadMoreContacts();
        else
            state->loading().loadMoreConversations();
    });

    ConversationPage* page = shell_->conversationPage();
    connect(page, &ConversationPage::backRequested, state, &WorkspaceState::showThreadList);
    // Two steps in one: the thread list is asked for, then its search field takes the keyboard.
    // The list is the context of the queued call, so Qt drops the call if the list goes first.
    connect(page, &ConversationPage::searchRequested, state, [state, list] {
        state->showThreadList();
        // The list shows with the rebuild that change has queued; the search waits for it.
        QMetaObject::invokeMethod(list, [list] {
            // Tested when the queued call runs, so a list that is still hidden does not get the
            // keyboard.
            if (list->isVisible()) list->searchField()->takeFocus();
        }, Qt::QueuedConnection);
    });
    connect(page, &ConversationPage::composerTextChanged, state, &WorkspaceState::setComposerText);
    connect(page, &ConversationPage::openContactInfoRequested, this, &MessengerWorkspacePage::openContactInformation);
    connect(page, &ConversationPage::loadStickersRequested, state, [state] { state->loading().loadStickers(); });
    // Writing in the open conversation.
    WorkspaceComposeSteps& compose = state->steps<WorkspaceComposeSteps>();
    // The compose steps are given a function for choosing files, which they call with a filter.
    // The host is captured as a raw pointer, valid only as long as uiHost_ holds it.
    compose.setFilePicker([host = uiHost_.get()](WorkspaceComposeSteps::FileFilter filter) {
        return WorkspaceFileDialog::pick(host, filter);
    });
    using Kind = WorkspaceComposeSteps::AttachmentKind;
    // compose is itself a reference, so the capture refers to the steps object and not to a local
    // of this function; the lambdas run after it has returned.
    connect(page, &ConversationPage::sendMessageRequested, state, [&compose] { compose.sendMessage(); });
    // Image, video and file take one path and differ in the kind alone; GIFs have steps of their
    // own, one for a picked GIF and one for a URL.
    connect(page, &ConversationPage::pickImageRequested, state, [&compose] { compose.pickAndSendAttachment(Kind::image); });
    connect(page, &ConversationPage::pickVideoRequested, state, [&compose] { compose.pickAndSendAttachment(Kind::video); });
    connect(page, &ConversationPage::pickFileRequested, state, [&compose] { compose.pickAndSendAttachment(Kind::file); });
    connect(page, &ConversationPage::pickGifRequested, state, [&compose] { compose.pickAndSendGif(); });
    connect(page, &ConversationPage::sendGifUrlRequested, state, [&compose](const QString& url) { compose.sendGifUrl(url); });
    // The composer works with the preferences from the state's services, so this has to wait until
    // the state exists.
    page->composer()->setPreferences(state->services().preferences);
    connect(page, &ConversationPage::sendStickerRequested, state,
            [&compose](const ChatStickerItem& sticker) { compose.sendSticker(sticker); });
    connect(page, &ConversationPage::loadOlderMessagesRequested, state, [&compose] { compose.loadOlderMessages(); });
    connect(page, &ConversationPage::editMessageRequested, state,
            [&compose](const ChatMessage& message) { compose.beginEditingMessage(message); });
    connect(page, &ConversationPage::cancelEditingRequested, state, [&compose] { compose.cancelEditingMessage(); });

    connect(shell_->contactInfoPanel(), &ContactInfoPanel::retrySharedContentRequested, state,
            [state] { state->loading().loadSharedContent(); });
    // Keeps the state's flag in step with a column closed in the shell: the next rebuild takes its
    // props from the state, not from the widget.
    connect(shell_, &MessengerWorkspaceShell::contactInfoColumnClosed, state,
            [state] { state->setContactInfoPanelOpen(false); });

    // The settings page is not wired with the other panels: the shell announces it once it is
    // made, and connectSettings does the rest.
    connect(shell_, &MessengerWorkspaceShell::settingsPageMade, this, &MessengerWorkspacePage::connectSettings);
    WorkspaceSettingsSteps* settings = &state->steps<WorkspaceSettingsSteps>();
    // Step objects are joined here: the outgoing call steps get a function for the camera
    // settings, and the voice note steps further down one for the microphone settings. Both lead
    // to the settings steps.
    state->steps<WorkspaceOutgoingCallSteps>().setOpenCameraSettings(
        [settings] { settings->openCameraPermissionSettings(); });

    // Menus, reactions, pickers, voice notes, block and report.
    actionWiring_ = new WorkspaceActionWiring(state, shell_, uiHost_.get(), this);
    state->steps<WorkspaceVoiceNoteSteps>().setOpenMicrophoneSettings(
        [settings] { settings->openMicrophonePermissionSettings(); });

    WorkspaceOutgoingCallSteps* calls = &state->steps<WorkspaceOutgoingCallSteps>();
    // Shared by the conversation page and the contact panel, whose signals name no user, so the
    // steps are called without an id. The calls page passes the id of the user to call.
    const auto audio = [calls] { calls->startAudioCall(); };
    const auto video = [calls] { calls->startVideoCall(); };
    connect(page, &ConversationPage::startAudioCallRequested, state, audio);
    connect(page, &ConversationPage::startVideoCallRequested, state, video);
    connect(shell_->contactInfoPanel(), &ContactInfoPanel::startAudioCallRequested, state, audio);
    connect(shell_->contactInfoPanel(), &ContactInfoPanel::startVideoCallRequested, state, video);
    connect(shell_->callsPage(), &CallsPage::audioCallRequested, state,
            [calls](const QString& userId) { calls->startAudioCall(userId); });
    connect(shell_->callsPage(), &CallsPage::videoCallRequested, state,
            [calls](const QString& userId) { calls->startVideoCall(userId); });
}

// Runs for a settings page the shell has just made. The locale goes to the state itself; all the
// other signals go to the settings steps.
void MessengerWorkspacePage::connectSettings(AudioSettingsPage* page) {
    WorkspaceState* state = state_.get();
    WorkspaceSettingsSteps* steps = &state->steps<WorkspaceSettingsSteps>();
    connect(page, &AudioSettingsPage::localeChanged, state, &WorkspaceState::chooseLocale);
    connect(page, &AudioSettingsPage::refreshDevicesRequested, state, [steps] { steps->loadAudioDevicePreferences(); });
    // Voice notes and calls each have an input device of their own, saved through separate steps.
    connect(page, &AudioSettingsPage::voiceNoteInputDeviceChanged, state,
            [steps](const QString& id) { steps->saveVoiceNoteInputDevice(id); });
    connect(page, &AudioSettingsPage::callInputDeviceChanged, state,
            [steps](const QString& id) { steps->saveCallInputDevice(id); });
    connect(page, &AudioSettingsPage::callOutputDeviceChanged, state,
            [steps](const QString& id) { steps->saveCallOutputDevice(id); });
    connect(page, &AudioSettingsPage::callCameraDeviceChanged, state,
            [steps](const QString& id) { steps->saveCallCameraDevice(id); });
    connect(page, &AudioSettingsPage::openMicrophoneSettingsRequested, state,
            [steps] { steps->openMicrophonePermissionSettings(); });
    connect(page, &AudioSettingsPage::openCameraSettingsRequested, state, [steps] { steps->openCameraPermissionSettings(); });
    connect(page, &AudioSettingsPage::openNotificationSettingsRequested, state,
            [steps] { steps->openNotificationPermissionSettings(); });
    connect(page, &AudioSettingsPage::openSoundSettingsRequested, state, [steps] { steps->openSoundSettings(); });
    connect(page, &AudioSettingsPage::reloadBlockedUsersRequested, state, [steps] { steps->loadBlockedUsers(); });
    // The same step as the reload above; the argument true is what tells it that more users are
    // wanted.
    connect(page, &AudioSettingsPage::loadMoreBlockedUsersRequested, state, [steps] { steps->loadBlockedUsers(true); });
    connect(page, &AudioSettingsPage::unblockUserRequested, state,
            [steps](const ChatBlockedUser& user) { steps->unblockUserFromSettings(user); });
}

// The list panel reports what was pressed and the story steps take it from there. They get two
// functions from here that build the viewer and the composer.
void MessengerWorkspacePage::connectStories() {
    WorkspaceState* state = state_.get();
    ConversationListPanel* list = shell_->conversationList();
    connect(list, &ConversationListPanel::addStoryRequested, state, [state] { state->stories().showStoryComposer(); });
    connect(list, &ConversationListPanel::storyOpened, state,
            [state](const StoryGroup& group) { state->stories().showStoryViewer(group); });
    connect(list, &ConversationListPanel::viewAllStoriesRequested, state,
            [state] { state->stories().openStoriesEntryPoint(); });
    UiHost* host = uiHost_.get();
    // The makers run later, when a dialog is wanted, so they read isDark_ at that time and follow
    // a theme changed since. The props come by value, so setting the flag changes only the copy
    // for this dialog.
    state->stories().setDialogMakers(
        [this, host](QWidget* parent, StoryViewerDialogProps props) -> QDialog* {
            props.isDark = isDark_;
            auto* viewer = new StoryViewerDialog(props, parent);
            // The viewer is sender and context at once, so the connection ends with it. The
            // request is made from the table key reply_sent, not from a finished text.
            connect(viewer, &StoryViewerDialog::replySent, viewer,
                    [host] { host->showSnackBar(SnackBarRequest::fromTable(QStringLiteral("reply_sent"))); });
            return viewer;
        },
        [this](QWidget* parent, StoryComposerDialogProps props) -> QDialog* {
            props.isDark = isDark_;
            return new StoryComposerDialog(props, parent);
        });
}

// Brings in theme, locale and settings. The inputs are set before the first start, so the state
// does not start on the empty ones from setUp; later calls renew the inputs and the shell without
// starting again.
void MessengerWorkspacePage::setValues(AppThemeMode themeMode, const AppLocale& locale, const AppSettings& settings,
                                       bool isDark) {
    // Kept by the page because rebuild, the story makers and the accounts dialog all read it.
    isDark_ = isDark;
    uiHost_->setDark(isDark);
    state_->updateInputs(WorkspaceInputs{themeMode, locale, settings});
    if (!started_) {
        // Set before start, so a call to setValues that start itself brings about cannot start the
        // state twice.
        started_ = true;
        state_->start();
    }
    // The dark flag is the page's own and not part of the inputs, so the shell is rebuilt here
    // without waiting for the state to report a change.
    rebuild();
}

// Goes one way, from the state to the shell. The props are made anew each time from the state's
// fields and a context holding what the builder needs besides them; nothing is read back from the
// widgets.
void MessengerWorkspacePage::rebuild() {
    const WorkspaceState& state = *state_;
    WorkspaceShellContext context;
    context.isDark = isDark_;
    context.inputs = state.inputs();
    // Without a controller or a session the user stays at its default, as the time does without a
    // clock.
    if (controller_ && controller_->session()) context.sessionUser = controller_->session()->user;
    context.token = state.token();
    context.viewerUserId = state.viewerUserId();
    context.viewerUserName = state.viewerUserName();
    context.viewerUserPicture = state.viewerUserPicture();
    if (state.services().clock) context.now = state.services().clock->currentMSecsSinceEpoch();
    WorkspaceShellProps props = WorkspaceShellPropsBuilder::build(state.fields(), context);
    // Added after the build, because the builder gets the fields and the context but not the state
    // object. The guarded pointer lets the shell keep these props longer than the state lives.
    props.contactInfo.onFetchSharedCategory = [state = QPointer<WorkspaceState>(state_.get())](
                                                  QString category, std::optional<int> offset) {
        return fetchSharedCategory(state, std::move(category), offset);
    };
    shell_->setProps(props);
    // The changed signal is connected before connectPanels makes the wiring, so a change in
    // between finds it null.
    if (actionWiring_) actionWiring_->rebuild(isDark_);
}

// Without an open conversation there is nobody to show. Where the column fits, it opens by way of
// the state's flag; otherwise the shell is asked for a dialog directly.
void MessengerWorkspacePage::openContactInformation() {
    if (!state_->fields().activeConversation) return;
    if (shell_->currentLayout().informationFits) state_->setContactInfoPanelOpen(true);
    else shell_->openContactInfoDialog();
}

// Follows a conversation opened from a notification. A plain show would leave a minimised window
// minimised, so that case takes showNormal; raise and activateWindow then bring it to the front
// and ask for the keyboard.
void MessengerWorkspacePage::bringWindowForward() {
    QWidget* window = this->window();
    if (window->isMinimized()) window->showNormal();
    else window->show();
    window->raise();
    window->activateWindow();
    // Dialogs open over the window stay over it (without a window manager nothing else keeps
    // them there), and the modal one keeps the focus.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Picks visible top-level widgets whose parent sits in this window; those without a parent
        // are passed over.
        if (top != window && top->isVisible() && top->parentWidget() && top->parentWidget()->window() == window)
            top->raise();
    }
    // Comes last, so the modal dialog ends above those raised in the loop and takes the activation
    // back from the window.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

// A second request while the dialog is open brings that one forward. Otherwise make is handed to
// runDialog, which supplies the parent, and the coroutine waits there.
QCoro::Task<void> MessengerWorkspacePage::openConnectedAccounts() {
    if (accountsDialog_) {
        accountsDialog_->raise();
        accountsDialog_->activateWindow();
        co_return;
    }
    if (!controller_) co_return;
    AuthController* controller = controller_;
    UiHost* host = uiHost_.get();
    // An account change may be reported after the state is gone, so the callback below holds it by
    // a guarded pointer.
    const QPointer<WorkspaceState> state(state_.get());
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    std::function<QDialog*(QWidget*)> make = [this, controller, host, state](QWidget* parent) -> QDialog* {
        auto* dialog = new ConnectedAccountsDialog(parent);
        auto* accounts = new ConnectedAccountsState(
            *controller, *host, [state] { return accountChanged(state); }, dialog);
        // Sends the whole set of fields each time. The cast assigns only the
        // ConnectedAccountsFields part of the props; the dark flag is added from the page.
        const auto feed = [this, dialog, accounts] {
            ConnectedAccountsDialogProps props;
            static_cast<ConnectedAccountsFields&>(props) = accounts->fields();
            props.isDark = isDark_;
            dialog->setProps(props);
        };
        connect(accounts, &ConnectedAccountsState::changed, dialog, feed);
        // A close asked for by the accounts state passes through accept and finished to its close.
        // A dialog the member closes emits finished too, so close is reached either way.
        connect(accounts, &ConnectedAccountsState::closeRequested, dialog, &QDialog::accept);
        connect(dialog, &QDialog::finished, accounts, &ConnectedAccountsState::close);
        connect(dialog, &ConnectedAccountsDialog::reloadRequested, accounts, [accounts] { accounts->loadAccounts(); });
        connect(dialog, &ConnectedAccountsDialog::userNameEdited, accounts, &ConnectedAccountsState::setUserName);
        connect(dialog, &ConnectedAccountsDialog::passwordEdited, accounts, &ConnectedAccountsState::setPassword);
        connect(dialog, &ConnectedAccountsDialog::togglePasswordRequested, accounts,
                &ConnectedAccountsState::togglePasswordHidden);
        connect(dialog, &ConnectedAccountsDialog::addRequested, accounts, [accounts] { accounts->addAccount(); });
        connect(dialog, &ConnectedAccountsDialog::switchRequested, accounts,
                [accounts](const ConnectedAccount& account) { accounts->switchAccount(account); });
        connect(dialog, &ConnectedAccountsDialog::removeRequested, accounts,
                [accounts](const ConnectedAccount& account) { accounts->removeAccount(account); });
        connect(dialog, &ConnectedAccountsDialog::revokeRequested, accounts,
                [accounts](const ConnectedAccount& account) { accounts->revokeAccount(account); });
        // Fed once by hand, so the dialog has its props before any change is reported. The
        // connections are in place by now, so changes that open brings about reach the dialog.
        feed();
        accounts->open();
        accountsDialog_ = dialog;
        return dialog;
    };
    co_await uiHost_->runDialog(std::move(make));
}
