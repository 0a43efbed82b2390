/*
 * Runs the settings section's steps against a loopback server and checks the resulting fields,
 * snack bars, request counts and launched programs. A fixture signs maya in, swaps in scripted
 * permissions, notifications, audio engines and a recording launcher, and rebuilds the workspace
 * state around them. A test then sets the scripted answers, calls a step, waits until the loading
 * flags clear and compares. Steps work asynchronously, so checks made straight after a call see
 * the loading state, and those made after the wait see the outcome. Blocked-user tests also read
 * the server's own store, to tell a changed list from a changed block.
 */
#include <QSignalSpy>
#include <QTest>

#include "dev_server_store.h"
#include "features/messenger/presentation/controllers/audio_input_device_source.h"
#include "features/messenger/presentation/shell/state/workspace_incoming_call_steps.h"
#include "features/messenger/presentation/shell/state/workspace_settings_steps.h"
#include "features/messenger/presentation/shell/workspace_shell_props_builder.h"
#include "support/pending_requests.h"
#include "support/recording_call_screen_host.h"
#include "support/scripted_rtc_engine.h"
#include "support/workspace_rig.h"
#include "translations/app_translations.h"
#include "support/patient_waits.h"

namespace {

// Ids of members in the server's store. Maya is the signed-in user, and the store starts with her
// blocking viktor, which is why several tests find him in the list without adding a block.
constexpr qint64 maya = 1;
constexpr qint64 viktor = 8;
constexpr int settingsSection = WorkspaceSettingsSteps::settingsSection;

// Camera and microphone answers for both the request and the status read after it.
class AnsweringPermissions : public ScriptedPermissions {
public:
    // The status is read when the task runs, so a test may change the scripted answer after the
    // fixture is built, as long as it does so before calling the step.
    QCoro::Task<DesktopCameraPermissionStatus> cameraStatus() override { co_return camera; }
    QCoro::Task<DesktopMicrophonePermissionStatus> microphoneStatus() override { co_return microphone; }
};

class ScriptedNotifier : public RecordingNotifier {
public:
    QCoro::Task<std::optional<bool>> areNotificationsEnabled() override { co_return enabled; }
    // The attempt is counted before the throw, so a failed opening still shows as one. The
    // exception's text is what the user is expected to see in the snack bar.
    QCoro::Task<void> openNotificationSettings() override {
        ++opened;
        if (fails) throw std::runtime_error("Unable to open notification settings automatically.");
        co_return;
    }
    // Three answers are possible: on, off, or empty when the platform gives none. The notification
    // tests expect empty to be handled like off.
    std::optional<bool> enabled = true;
    bool fails = false;
    int opened = 0;
};

class FixedInputs : public AudioInputDeviceSource {
public:
    // One fixed microphone for voice notes. Call inputs come from the engine factory instead, so
    // the two lists can be told apart by their ids, mic-a and rec-1.
    QList<WorkspaceDevice> inputDevices() override { return {{QStringLiteral("mic-a"), QStringLiteral("Fake mic")}}; }
};

// A signed-in workspace over the loopback server with scripted engines, permissions and
// desktop-settings launches.
struct SettingsWorkspace {
    // The rig is declared first and so destroyed last, after the scripted objects below that its
    // state points to. That is why the destructor has to dispose of the state itself. The lambda
    // is called on the spot to fill in the settings.
    WorkspaceRig rig{QStringLiteral("maya"), [] {
                         AppSettings settings;
                         settings.agoraAppId = QStringLiteral("velmor-demo-rtc");
                         return settings;
                     }()};
    AnsweringPermissions permissions;
    ScriptedNotifier notifier;
    RecordingCallScreenHost host;
    std::shared_ptr<ScriptedRtcEngineFactory> engines = std::make_shared<ScriptedRtcEngineFactory>();
    QStringList launches;
    // What the launcher reports back: true means the settings program started. It is read at each
    // launch, so a test can switch it midway.
    bool launchStarts = true;

    SettingsWorkspace() {
        // This is a copy of the services. Changing it leaves the running state untouched, so a new
        // state has to be built from it below.
        WorkspaceServices services = rig.state->services();
        services.permissions = &permissions;
        services.notifier = &notifier;
        // The new state is built while the old one still exists, because its inputs are read from
        // the old one. The assignment then destroys the old state, so step references taken
        // earlier would dangle.
        rig.state = std::make_unique<WorkspaceState>(services, rig.state->inputs());
        // The new state needs its own link to sign-in changes, which passes the inputs on again.
        // With the state as the receiver, the connection ends when the state is destroyed.
        QObject::connect(&rig.auth, &AuthController::changed, rig.state.get(),
                         [this] { rig.state->updateInputs(rig.state->inputs()); });
        // Attach and the device sources below belong to the steps of the new state, so both must
        // come after the swap.
        rig.state->steps<WorkspaceIncomingCallSteps>().attach(&host, engines);
        engines->recordingDevices = {{QStringLiteral("rec-1"), QStringLiteral("Headset")}};
        // The launcher notes the program before it answers, so a launch that fails is recorded
        // too. No real settings window opens during the tests.
        steps().setDeviceSources(std::make_shared<FixedInputs>(), [this](const QString& program, const QStringList&) {
            launches << program;
            return launchStarts;
        });
    }
    // Dispose comes first, while the scripted services still exist. Then requests already under
    // way are given time to finish before the members are destroyed.
    ~SettingsWorkspace() {
        rig.state->dispose();
        waitForPendingRequests(rig.chatHttp);
    }

    WorkspaceSettingsSteps& steps() { return rig.state->steps<WorkspaceSettingsSteps>(); }
    const WorkspaceFields& fields() const { return rig.fields(); }
    DevServer& dev() { return rig.dev(); }
    int blockedRequests() { return int(dev().requestsFor(QStringLiteral("userBlocked")).size()); }
    // Waits for the blocked list, audio devices, unblocking and conversation flags to clear
    // together, then runs the event loop for another 30 ms so that late follow-up work can show
    // itself. The comma expression makes that extra wait count as true. On a timeout it returns
    // false without the extra wait.
    bool settled() {
        return QTest::qWaitFor([this] {
            const WorkspaceFields& f = fields();
            return !f.isLoadingBlockedUsers && !f.isLoadingMoreBlockedUsers && !f.isLoadingAudioDevices
                && !f.unblockingUserId && !f.isLoadingConversation;
        }, VelmorTest::patienceMs) && (QTest::qWait(30), true);
    }
    // Ids in the order they are listed, so comparisons check order as well as content.
    QStringList blockedIds() const {
        QStringList ids;
        for (const ChatBlockedUser& user : fields().blockedUsers) ids << user.userId();
        return ids;
    }
    QStringList snackTexts() const {
        QStringList texts;
        for (const SnackBarRequest& request : rig.ui.snackBars) texts << request.message;
        return texts;
    }
};

// Builds a list entry with a lower-case user name and the display name as given, so "Ann" gets the
// user name "ann". The merge test compares display names.
ChatBlockedUser user(const QString& id, const QString& name) {
    return ChatBlockedUser({.userId = id, .userName = name.toLower(), .displayName = name});
}

}  // namespace

// Qt Test runs the private slots as tests and pairs a function with the _data slot of the same
// name, once per row. Tests that need a workspace build their own, so counters and stored blocks
// don't carry over.
class TstWorkspaceSettings : public QObject {
    Q_OBJECT

private slots:
    // Expected messages are compared as English text, so the locale is fixed before the first test
    // instead of following the machine.
    void initTestCase() { AppTranslations::setCurrentLocale(AppTranslations::english().locale); }

    void enteringTheSectionLoadsOnce() {
        SettingsWorkspace ws;
        QVERIFY(ws.rig.startAndSettle());
        ws.rig.state->selectSection(settingsSection);
        // Checked before the event loop runs again: selecting the section has to raise a loading
        // flag at once.
        QVERIFY(ws.fields().isLoadingAudioDevices || ws.fields().isLoadingBlockedUsers);
        QVERIFY(ws.settled());
        QCOMPARE(ws.blockedIds(), QStringList{QString::number(viktor)});
        QCOMPARE(ws.fields().voiceNoteInputDevices.size(), 1);
        QCOMPARE(ws.fields().callInputDevices, (QList<WorkspaceDevice>{{QStringLiteral("rec-1"), QStringLiteral("Headset")}}));
        // Listing call inputs takes an engine. The equal counts show that the one created for the
        // listing was also given back.
        QCOMPARE(ws.engines->created, 1);
        QCOMPARE(ws.engines->released, 1);
        QCOMPARE(ws.blockedRequests(), 1);

        // Leaving and coming back must reuse what was loaded: the request and engine counts below
        // stay at one.
        ws.rig.state->selectSection(0);
        ws.rig.state->selectSection(settingsSection);
        QVERIFY(ws.settled());
        QCOMPARE(ws.blockedRequests(), 1);
        QCOMPARE(ws.engines->created, 1);
    }

    void pagingAndLoadMore() {
        SettingsWorkspace ws;
        // Maya blocks every other member, which gives her enough entries for a second page.
        for (const auto& [id, member] : ws.dev().store().members())
            if (id != maya) ws.dev().store().blocks.insert({maya, id});
        // Guards the test's own setup. With 20 or fewer blocks the first page would hold them all
        // and the paging checks would prove nothing.
        QVERIFY(ws.dev().store().blocks.size() > 20);
        QVERIFY(ws.rig.startAndSettle());
        ws.steps().loadBlockedUsers();
        QVERIFY(ws.settled());
        QCOMPARE(ws.fields().blockedUsers.size(), 20);
        QVERIFY(ws.fields().blockedUsersHasMore);
        // The argument asks for the next page. It has its own loading flag, so the list already
        // shown isn't marked as loading from the start.
        ws.steps().loadBlockedUsers(true);
        QVERIFY(ws.fields().isLoadingMoreBlockedUsers);
        QVERIFY(!ws.fields().isLoadingBlockedUsers);
        QVERIFY(ws.settled());
        // The second page is added to the first. With 25 blocks, for example, 20 entries would be
        // followed by 5.
        QCOMPARE(ws.fields().blockedUsers.size(), ws.dev().store().blocks.size());
        QVERIFY(!ws.fields().blockedUsersHasMore);
        QCOMPARE(ws.blockedRequests(), 2);
        // Nothing more to load: nothing is asked.
        ws.steps().loadBlockedUsers(true);
        QVERIFY(ws.settled());
        QCOMPARE(ws.blockedRequests(), 2);
    }

    void loadFailureKeepsTheList() {
        SettingsWorkspace ws;
        QVERIFY(ws.rig.startAndSettle());
        ws.steps().loadBlockedUsers();
        QVERIFY(ws.settled());
        // The fault is set after a good load, so there is a list to lose. The message inside the
        // JSON body is what the field must show, not the status code.
        ws.dev().setFault(QStringLiteral("userBlocked"), DevServerFault::httpStatus(500, "{\"status\":\"error\",\"message\":\"Blocked list is down.\"}"));
        ws.steps().loadBlockedUsers();
        QVERIFY(ws.settled());
        QCOMPARE(ws.fields().blockedUsersErrorMessage, std::optional<QString>(QStringLiteral("Blocked list is down.")));
        QCOMPARE(ws.blockedIds(), QStringList{QString::number(viktor)});
    }

    void mergeBlockedUsers_data() {
        // Column names and types must match the QFETCH lines in the test function, since they are
        // looked up by name at run time.
        QTest::addColumn<QList<ChatBlockedUser>>("loaded");
        QTest::addColumn<QList<ChatBlockedUser>>("incoming");
        QTest::addColumn<QStringList>("names");
        const ChatBlockedUser a = user(QStringLiteral("1"), QStringLiteral("Ann"));
        const ChatBlockedUser b = user(QStringLiteral("2"), QStringLiteral("Bo"));
        const ChatBlockedUser b2 = user(QStringLiteral("2"), QStringLiteral("Bob"));
        const ChatBlockedUser c = user(QStringLiteral("3"), QStringLiteral("Cy"));
        QTest::newRow("appended") << QList{a, b} << QList{c} << QStringList{"Ann", "Bo", "Cy"};
        // Entries are matched by user id, not by name. Loaded 1 Ann, 2 Bo merged with 2 Bob, 3 Cy
        // gives Ann, Bob, Cy: id 2 keeps its position but takes the newer data, and id 3 goes to
        // the end.
        QTest::newRow("repeat replaced in place") << QList{a, b} << QList{b2, c} << QStringList{"Ann", "Bob", "Cy"};
        QTest::newRow("nothing new") << QList{a} << QList<ChatBlockedUser>{} << QStringList{"Ann"};
        // Incoming order is kept as it is. Id 2 stays ahead of id 1, so the merge doesn't sort.
        QTest::newRow("nothing loaded") << QList<ChatBlockedUser>{} << QList{b, a} << QStringList{"Bo", "Ann"};
    }
    void mergeBlockedUsers() {
        QFETCH(QList<ChatBlockedUser>, loaded);
        QFETCH(QList<ChatBlockedUser>, incoming);
        QFETCH(QStringList, names);
        QStringList got;
        for (const ChatBlockedUser& u : WorkspaceSettingsSteps::mergeBlockedUsers(loaded, incoming)) got << u.displayName();
        QCOMPARE(got, names);
    }

    void unblockingTheOpenConversationsUserReloadsIt() {
        SettingsWorkspace ws;
        QVERIFY(ws.rig.startAndSettle());
        ws.rig.state->selectThread(QStringLiteral("108"), QString::number(viktor));
        QVERIFY(QTest::qWaitFor([&ws] { return ws.fields().activeConversation.has_value() && !ws.fields().isLoadingConversation; }, VelmorTest::patienceMs));
        // The block makes the conversation read-only at first. Without this check, being able to
        // send later wouldn't prove that the conversation was reloaded.
        QVERIFY(!ws.fields().activeConversation->canSendMessages());
        ws.steps().loadBlockedUsers();
        QVERIFY(ws.settled());
        const int before = ws.blockedRequests();
        // A draft typed before the unblock, used at the end to show that reloading the
        // conversation leaves the composer alone.
        ws.rig.state->setComposerText(QStringLiteral("Sorry, I was away"));

        ws.steps().unblockUserFromSettings(ws.fields().blockedUsers.value(0));
        // The id is set before the call returns, and this is what lets the second call below be
        // turned away while the first is under way.
        QCOMPARE(ws.fields().unblockingUserId, std::optional<QString>(QString::number(viktor)));
        // One at a time.
        ws.steps().unblockUserFromSettings(ws.fields().blockedUsers.value(0));
        // The message comes last, after the conversation and the list were read again.
        QVERIFY(QTest::qWaitFor([&ws] { return !ws.rig.ui.snackBars.empty(); }, VelmorTest::patienceMs));
        QVERIFY(ws.settled());
        QCOMPARE(ws.dev().requestsFor(QStringLiteral("userUnblock")).size(), size_t(1));
        QVERIFY(ws.fields().activeConversation->canSendMessages());
        QVERIFY(ws.blockedIds().isEmpty());
        // Exactly one list reload follows the unblock. A second would mean that the repeated call
        // had got through.
        QCOMPARE(ws.blockedRequests(), before + 1);
        QCOMPARE(ws.snackTexts(), QStringList{QStringLiteral("User unblocked successfully")});
        QVERIFY(!ws.dev().store().hasBlocked(maya, viktor));
        QCOMPARE(ws.fields().composerText, QStringLiteral("Sorry, I was away"));
    }

    // A list answered after a later reload (here the unblock's own) never brings back a member
    // just unblocked; the spinner of the outdated load ends with the latest.
    void aLaterBlockedListWins_data() {
        // The silent row reloads without the spinner, the other with it. Both must lose to the
        // newer reload.
        QTest::addColumn<bool>("silent");
        QTest::newRow("silent reload held") << true;
        QTest::newRow("section load held") << false;
    }
    void aLaterBlockedListWins() {
        QFETCH(bool, silent);
        SettingsWorkspace ws;
        QVERIFY(ws.rig.startAndSettle());
        ws.steps().loadBlockedUsers();
        QVERIFY(ws.settled());
        QCOMPARE(ws.blockedIds(), QStringList{QString::number(viktor)});
        const int before = ws.blockedRequests();
        Gate held;
        // The gate is in place only while this load starts, then removed, so the reload made by
        // the unblock isn't held as well.
        ws.rig.chat.blockedUsersAnswerGate = &held;
        ws.steps().loadBlockedUsers(false, silent);
        ws.rig.chat.blockedUsersAnswerGate = nullptr;
        // The server must have received the held request before the unblock is sent. Otherwise its
        // answer could already lack viktor and there would be no outdated list to test. The count
        // rises although the gate is shut, so the gate holds back the answer and not the request.
        QTRY_COMPARE_WITH_TIMEOUT(ws.blockedRequests(), before + 1, 15000);

        ws.steps().unblockUserFromSettings(ws.fields().blockedUsers.value(0));
        QTRY_COMPARE_WITH_TIMEOUT(ws.blockedRequests(), before + 2, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!ws.rig.ui.snackBars.empty(), 15000);
        // The unblock's own reload has answered and been applied; only the held one is left.
        QVERIFY(waitForPendingRequests(ws.rig.chatHttp, 15000));
        // This passes while the first load is still held. In the section row it shows that the
        // newer load ended the spinner.
        QVERIFY(ws.settled());
        // Empty before the gate opens, so the same check afterwards shows that the late answer
        // changed nothing.
        QVERIFY(ws.blockedIds().isEmpty());
        held.open();
        QVERIFY(ws.settled());
        QVERIFY(ws.blockedIds().isEmpty());
        QVERIFY(!ws.fields().isLoadingBlockedUsers);
        QVERIFY(!ws.dev().store().hasBlocked(maya, viktor));
    }

    void unblockFailureKeepsTheUser() {
        SettingsWorkspace ws;
        QVERIFY(ws.rig.startAndSettle());
        ws.steps().loadBlockedUsers();
        QVERIFY(ws.settled());
        ws.dev().setFault(QStringLiteral("userUnblock"), DevServerFault::httpStatus(500, "{\"status\":\"error\",\"message\":\"Try later.\"}"));
        ws.steps().unblockUserFromSettings(ws.fields().blockedUsers.value(0));
        // Settling also requires the unblocking id to be cleared, so a failed attempt mustn't
        // leave the section locked against another try.
        QVERIFY(ws.settled());
        QCOMPARE(ws.blockedIds(), QStringList{QString::number(viktor)});
        // The field keeps the server's message alone, while the snack bar puts what failed in
        // front of it.
        QCOMPARE(ws.fields().blockedUsersErrorMessage, std::optional<QString>(QStringLiteral("Try later.")));
        QCOMPARE(ws.snackTexts(), QStringList{QStringLiteral("Unable to unblock user: Try later.")});
        // The conversation's error line under the composer is not the settings section's.
        QCOMPARE(ws.fields().errorMessage, std::nullopt);
    }

    void savingADeviceAndTheDefault() {
        SettingsWorkspace ws;
        QVERIFY(ws.rig.startAndSettle());
        const QString key = QStringLiteral("call_input_device_id");
        // The surrounding spaces must be trimmed before the id is kept, both in the field and in
        // the preferences.
        QVERIFY(awaitTask(ws.steps().saveCallInputDevice(QStringLiteral(" rec-1 "))).succeeded());
        QCOMPARE(ws.fields().callInputDeviceId, std::optional<QString>(QStringLiteral("rec-1")));
        QCOMPARE(ws.rig.preferences.getString(key), std::optional<QString>(QStringLiteral("rec-1")));
        // An empty choice means the default device. The key is removed, not stored as an empty
        // string, so the field is restored as unset later.
        QVERIFY(awaitTask(ws.steps().saveCallInputDevice(QString())).succeeded());
        QCOMPARE(ws.fields().callInputDeviceId, std::nullopt);
        QVERIFY(!ws.rig.preferences.values.contains(key));
        // A store that cannot be written leaves the field and says so.
        ws.rig.preferences.failWrites = true;
        // The task itself still succeeds, because the write error is reported through a snack bar
        // and doesn't escape as an exception. The field stays unset, so it doesn't show a choice
        // that wasn't stored.
        QVERIFY(awaitTask(ws.steps().saveCallCameraDevice(QStringLiteral("cam"))).succeeded());
        QCOMPARE(ws.fields().callCameraDeviceId, std::nullopt);
        QCOMPARE(ws.snackTexts(), QStringList{QStringLiteral("preferences write failed")});
    }

    void storedChoicesAreRestoredAtStart() {
        SettingsWorkspace ws;
        // Values are written straight into the store and restored by a direct call, so this test
        // needs neither a started workspace nor the server.
        ws.rig.preferences.values.insert(QStringLiteral("call_input_device_id"), QStringLiteral("rec-1"));
        ws.rig.preferences.values.insert(QStringLiteral("voice_note_input_device_id"), QStringLiteral("mic-a"));
        ws.steps().restoreStoredDeviceIds();
        QCOMPARE(ws.fields().callInputDeviceId, std::optional<QString>(QStringLiteral("rec-1")));
        QCOMPARE(ws.fields().voiceNoteInputDeviceId, std::optional<QString>(QStringLiteral("mic-a")));
        QCOMPARE(ws.fields().callCameraDeviceId, std::nullopt);
    }

    void cameraAndMicrophoneSettings_data() {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("launchStarts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("seconds");
        // The durations go with the outcomes: 4 seconds when access is granted, 7 when the
        // settings page was opened, 8 when it couldn't be.
        QTest::newRow("camera granted") << true << true << true << QStringLiteral("Camera access granted.") << 4;
        QTest::newRow("camera denied")
            << true << false << true
            << QStringLiteral("Camera settings opened. Enable camera access for this app, then try again.") << 7;
        QTest::newRow("camera page fails")
            << true << false << false << QStringLiteral("Unable to open camera settings automatically on this platform.")
            << 8;
        QTest::newRow("microphone granted") << false << true << true << QStringLiteral("Microphone access granted.") << 4;
        QTest::newRow("microphone page fails")
            << false << false << false
            << QStringLiteral("Unable to open microphone settings automatically on this platform.") << 8;
    }
    void cameraAndMicrophoneSettings() {
        QFETCH(bool, camera);
        QFETCH(bool, granted);
        QFETCH(bool, launchStarts);
        QFETCH(QString, message);
        QFETCH(int, seconds);
        SettingsWorkspace ws;
        QVERIFY(ws.rig.startAndSettle());
        ws.launchStarts = launchStarts;
        // Both permissions get the same answer. Which one matters depends only on the step chosen
        // below.
        ws.permissions.camera = granted ? DesktopCameraPermissionStatus::granted : DesktopCameraPermissionStatus::denied;
        ws.permissions.microphone =
            granted ? DesktopMicrophonePermissionStatus::granted : DesktopMicrophonePermissionStatus::denied;
        auto task = camera ? ws.steps().openCameraPermissionSettings() : ws.steps().openMicrophonePermissionSettings();
        QVERIFY(awaitTask(std::move(task)).succeeded());
        QCOMPARE(ws.snackTexts(), QStringList{message});
        const SnackBarRequest& shown = ws.rig.ui.snackBars.back();
        QCOMPARE(shown.duration, std::chrono::milliseconds(seconds * 1000));
        // A denied permission leads to a launch, even in the rows where the launch then fails. A
        // granted one opens nothing.
        QCOMPARE(ws.launches.isEmpty(), granted);
        // Granted: the lists are read again first.
        QCOMPARE(ws.engines->created, granted ? 1 : 0);
        // Eight seconds marks the failure rows, and only those offer a button to try again.
        QCOMPARE(shown.action.has_value(), seconds == 8);
        if (shown.action) {
            QCOMPARE(shown.action->label, QStringLiteral("Open Settings"));
            QVERIFY(shown.persistent);
            // The failed attempt is already in the list, so pressing the button has to make it
            // grow. The launch happens asynchronously, hence the wait.
            const int launched = int(ws.launches.size());
            shown.action->onPressed();
            QVERIFY(QTest::qWaitFor([&] { return ws.launches.size() > launched; }, VelmorTest::patienceMs));
        }
    }

    void openSettingsActionAsksAgainAndOpensThePage() {
        SettingsWorkspace ws;
        QVERIFY(ws.rig.startAndSettle());
        ws.permissions.camera = DesktopCameraPermissionStatus::denied;
        // Only the difference is checked, so requests made earlier during start-up don't matter.
        const int before = ws.permissions.cameraRequests;
        ws.steps().openCameraSettingsAction().onPressed();
        QVERIFY(QTest::qWaitFor([&] { return !ws.rig.ui.snackBars.empty(); }, VelmorTest::patienceMs));
        QCOMPARE(ws.permissions.cameraRequests, before + 1);
        // The page opens because the repeated request is still denied. Exactly one launch is
        // expected, of the GNOME settings program.
        QCOMPARE(ws.launches, QStringList{QStringLiteral("gnome-control-center")});
    }

    void notificationSettings_data() {
        QTest::addColumn<std::optional<bool>>("enabled");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("opened");
        QTest::newRow("enabled") << std::optional<bool>(true) << false
                                 << QStringLiteral("Notification access is enabled.") << 4 << 0;
        QTest::newRow("not enabled")
            << std::optional<bool>(false) << false
            << QStringLiteral("Notification settings opened. Enable notifications for this app.") << 7 << 1;
        QTest::newRow("no answer opens too")
            << std::optional<bool>() << false
            << QStringLiteral("Notification settings opened. Enable notifications for this app.") << 7 << 1;
        // The message equals the text thrown by the scripted notifier, and the opening is counted
        // although it failed.
        QTest::newRow("page fails") << std::optional<bool>(false) << true
                                    << QStringLiteral("Unable to open notification settings automatically.") << 8 << 1;
    }
    void notificationSettings() {
        QFETCH(std::optional<bool>, enabled);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        QFETCH(int, seconds);
        QFETCH(int, opened);
        SettingsWorkspace ws;
        QVERIFY(ws.rig.startAndSettle());
        ws.notifier.enabled = enabled;
        ws.notifier.fails = fails;
        QVERIFY(awaitTask(ws.steps().openNotificationPermissionSettings()).succeeded());
        QCOMPARE(ws.snackTexts(), QStringList{message});
        const SnackBarRequest& shown = ws.rig.ui.snackBars.back();
        QCOMPARE(shown.duration, std::chrono::milliseconds(seconds * 1000));
        // Unlike the camera and microphone failures, this one offers no button and isn't
        // persistent, even in the 8 second row.
        QVERIFY(!shown.action && !shown.persistent);
        QCOMPARE(ws.notifier.opened, opened);
        // Only a failure is kept, as the settings section's error, not the conversation's.
        QCOMPARE(ws.fields().settingsErrorMessage.has_value(), fails);
        QCOMPARE(ws.fields().errorMessage, std::nullopt);
    }

    void soundSettingsFailureIsShown() {
        SettingsWorkspace ws;
        QVERIFY(ws.rig.startAndSettle());
        ws.launchStarts = false;
        QVERIFY(awaitTask(ws.steps().openSoundSettings()).succeeded());
        QCOMPARE(ws.snackTexts(), QStringList{QStringLiteral("Unable to open sound settings automatically on this platform.")});
        // This failure is shown for 4 seconds, shorter than the 8 used when a camera, microphone
        // or notification page fails.
        QCOMPARE(ws.rig.ui.snackBars.back().duration, std::chrono::milliseconds(4000));
        // Shown in the settings section, not under the open conversation's composer.
        QCOMPARE(ws.fields().errorMessage, std::nullopt);
        QCOMPARE(ws.fields().settingsErrorMessage,
                 std::optional<QString>(QStringLiteral("Unable to open sound settings automatically on this platform.")));
        // Follows the error one step further, into the props built for the shell, to check that it
        // reaches the settings part and not the conversation.
        const WorkspaceShellProps props = WorkspaceShellPropsBuilder::build(ws.rig.fields(), {});
        QCOMPARE(props.settings.errorMessage, ws.fields().settingsErrorMessage);
        QVERIFY(!props.conversation.errorMessage);
        // The next attempt starts clean.
        ws.launchStarts = true;
        // The error from the first attempt must be gone after a successful one, or the section
        // would go on showing a failure that no longer holds.
        QVERIFY(awaitTask(ws.steps().openSoundSettings()).succeeded());
        QCOMPARE(ws.fields().settingsErrorMessage, std::nullopt);
    }
};

// Supplies main with a Qt application object, which the event-loop waits need. The moc include
// after it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstWorkspaceSettings)
#include "tst_workspace_settings.moc"
