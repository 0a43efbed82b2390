/*
 * Drives a WorkspaceState through its public calls and checks the fields, signals and poll timer
 * it leaves behind. Each test builds its own WorkspaceRig, and as a rule lets it start and settle
 * before acting on rig.state and reading the outcome from rig.fields(). Late answers are the
 * recurring concern: a Gate or a server delay holds a request open while the account is switched
 * or the state is disposed, and the test then checks that the old answer changed nothing.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/network/api_logger.h"
#include "features/messenger/presentation/shell/state/desktop_workspace_services.h"
#include "features/messenger/presentation/shell/workspace_shell_props_builder.h"
#include <QTemporaryDir>

#include "features/messenger/presentation/shell/state/workspace_action_steps.h"
#include "features/messenger/presentation/shell/state/workspace_outgoing_call_steps.h"
#include "features/messenger/presentation/shell/state/workspace_settings_steps.h"
#include "support/workspace_rig.h"
#include "support/patient_waits.h"

namespace {

// The default app name is also the first name newSettingsWithoutReset expects the notifier to have
// seen, so the two have to change together.
AppSettings polling(bool enabled, qint64 seconds, const QString& appName = QStringLiteral("Velmor Chat"))
{
    AppSettings settings;
    settings.chatPollingEnabled = enabled;
    settings.chatPollingIntervalSeconds = seconds;
    settings.appName = appName;
    return settings;
}

// Compares as text, because a row keeps its user id as a string while the dev server hands out
// member ids as numbers.
bool hasConversationWith(const WorkspaceRig& rig, qint64 memberId)
{
    for (const ChatConversationSummary& row : rig.fields().conversations) {
        if (row.userId() == QString::number(memberId))
            return true;
    }
    return false;
}

// Builds the props afresh from the current fields, so a test has to call it again after each
// change; a stored result is a snapshot and does not follow the state.
WorkspaceShellProps propsOf(const WorkspaceRig& rig)
{
    WorkspaceShellContext context;
    context.inputs = rig.state->inputs();
    context.viewerUserId = rig.state->viewerUserId();
    return WorkspaceShellPropsBuilder::build(rig.fields(), context);
}

} // namespace

// Qt Test runs the private slots as tests, except that initTestCase runs once before them and a
// slot ending in _data supplies the rows for the slot it is named after.
class TstWorkspaceState : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    // The bundle the page uses: its own clients, the desktop bridges and real timers.
    void desktopServicesRunAWorkspace()
    {
        // Declaration order matters: locals are destroyed in reverse, so the state goes first,
        // then the desktop bundle, and last the rig whose auth and UI host the bundle was given
        // pointers to.
        WorkspaceRig rig;
        DesktopWorkspaceServices desktop(&rig.auth, &rig.ui);
        WorkspaceState state(desktop.services(), WorkspaceInputs{});
        state.start();
        // Waits for both conditions, since a finished load alone would not show that a
        // conversation was opened.
        QVERIFY(QTest::qWaitFor([&] { return !state.fields().isLoadingWorkspace && state.fields().activeConversation; }, VelmorTest::patienceMs));
        QCOMPARE(state.fields().conversations.size(), 20);
        QVERIFY(state.pollTimer()->isActive());
        // The inputs were left at their defaults, so this pins the default to polling on, every 3
        // seconds.
        QCOMPARE(state.pollTimer()->interval(), std::chrono::milliseconds(3000));
    }

    // The rows cover both ends of the allowed range. Zero and negative seconds fall back to the
    // default, so -4 gives 3, and anything above 300 is cut down, so 3600 gives 300.
    void pollTimer_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("expectedSeconds");  // 0: no timer runs
        QTest::newRow("default") << true << qint64(3) << 3;
        QTest::newRow("ten") << true << qint64(10) << 10;
        QTest::newRow("zero") << true << qint64(0) << 3;
        QTest::newRow("negative") << true << qint64(-4) << 3;
        QTest::newRow("minus one") << true << qint64(-1) << 3;
        // New messages never wait longer than five minutes, whatever the server asks.
        QTest::newRow("five minutes") << true << qint64(300) << 300;
        QTest::newRow("an hour") << true << qint64(3600) << 300;
        QTest::newRow("a billion") << true << qint64(1'000'000'000) << 300;
        QTest::newRow("off") << false << qint64(3) << 0;
    }
    void pollTimer()
    {
        QFETCH(bool, enabled);
        QFETCH(qint64, seconds);
        QFETCH(int, expectedSeconds);
        WorkspaceRig rig(QStringLiteral("maya"), polling(enabled, seconds));
        QVERIFY(rig.startAndSettle());
        // With polling off from the start there is no timer object, so the pointer is tested
        // before isActive().
        const bool running = rig.pollTimer() && rig.pollTimer()->isActive();
        QCOMPARE(running, expectedSeconds > 0);
        if (running) {
            QCOMPARE(rig.pollTimer()->interval(), std::chrono::milliseconds(expectedSeconds * 1000));
            // Firing the timer by hand replaces waiting for the interval, which would be five
            // minutes in some rows. One tick has to cost exactly one conversation page request, so
            // the count is taken just before it and compared once isPolling has dropped.
            const int before = rig.chat.conversationPageRequests;
            rig.pollTimer()->fire();
            QVERIFY(QTest::qWaitFor([&] { return !rig.fields().isPolling; }, VelmorTest::patienceMs));
            QCOMPARE(rig.chat.conversationPageRequests, before + 1);
        }
    }

    // New settings re-arm the timer; a new app name re-registers the notification clicks;
    // neither resets the workspace.
    void newSettingsWithoutReset()
    {
        // Starting with polling off means no timer exists yet, so the first update below has to
        // create one and not merely restart it.
        WorkspaceRig rig(QStringLiteral("maya"), polling(false, 3));
        QVERIFY(rig.startAndSettle());
        QVERIFY(!rig.pollTimer());
        // A reset would move the workspace to a new generation; an equal number after the update
        // shows that the loaded workspace was kept.
        const quint64 generation = rig.state->generation();
        rig.state->updateInputs(WorkspaceInputs{.settings = polling(true, 10, QStringLiteral("Renamed"))});
        QVERIFY(rig.pollTimer() && rig.pollTimer()->isActive());
        QCOMPARE(rig.pollTimer()->interval(), std::chrono::milliseconds(10'000));
        // One entry per registration: the first from the start, the second from the rename.
        QCOMPARE(rig.notifier.appNames, (QStringList{"Velmor Chat", "Renamed"}));
        QCOMPARE(rig.state->generation(), generation);
        // The name stays the same here, so only polling changes. The timer object survives being
        // switched off, unlike at the start where there was none, which is why it can be
        // dereferenced.
        rig.state->updateInputs(WorkspaceInputs{.settings = polling(false, 10, QStringLiteral("Renamed"))});
        QVERIFY(!rig.pollTimer()->isActive());
    }

    void changesAreCoalesced()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        // Attached after settling, so that signals from the initial load are not counted.
        QSignalSpy changed(rig.state.get(), &WorkspaceState::changed);
        rig.state->selectThreadFilter(1);
        rig.state->setDoNotDisturb(true);
        rig.state->setContactInfoPanelOpen(false);
        // The signal waits for the event loop. Three setters in a row therefore give a count of 0
        // here and 1 after the next pass, not 3.
        QCOMPARE(changed.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        // A second pass shows that no further signal was left in the queue.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
    }

    void foregroundFollowsTheApplication()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        // Baseline for the last check of this block: going to the background and coming back must
        // not reload the conversations.
        const int requests = rig.chat.conversationPageRequests;
        // Inactive and Hidden both count as background, Active as foreground, and the field is
        // expected to be right as soon as the application state has changed.
        rig.applicationState.setState(Qt::ApplicationInactive);
        QVERIFY(!rig.fields().isAppInForeground);
        rig.applicationState.setState(Qt::ApplicationHidden);
        QVERIFY(!rig.fields().isAppInForeground);
        rig.applicationState.setState(Qt::ApplicationActive);
        QVERIFY(rig.fields().isAppInForeground);
        QCOMPARE(rig.chat.conversationPageRequests, requests);

        // A window that never had the focus is in the background from the start.
        WorkspaceRig unfocused;
        unfocused.applicationState.setState(Qt::ApplicationInactive);
        // Plain start() without settling: the flag already has to be right when start() returns,
        // before the load has finished.
        unfocused.state->start();
        QVERIFY(!unfocused.fields().isAppInForeground);
    }

    // Switching accounts resets everything but the switches and what is reloaded anyway, and
    // loads the other member's workspace; the dialog's call afterwards does not reset again.
    void accountSwitchResets()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        // The values are moved away from what a fresh workspace holds, so that the checks after
        // the switch can tell a reset from a field nobody touched. Do not disturb is the one
        // expected to survive.
        rig.state->setDoNotDisturb(true);
        rig.state->setSearchText(QStringLiteral("hike"));
        rig.state->setComposerText(QStringLiteral("draft"));
        rig.state->selectSection(3);
        rig.state->setContactInfoPanelOpen(false);
        // These two ids are planted directly in the fields and only serve as markers to look for
        // after the switch.
        rig.state->quietFields().notifiedMessageIds.insert(QStringLiteral("1"));
        rig.state->quietFields().presentedIncomingCallIds.insert(QStringLiteral("9"));
        const QList<ChatReactionType> reactionTypes = rig.fields().reactionTypes;
        QVERIFY(!reactionTypes.isEmpty());
        QSignalSpy reset(rig.state.get(), &WorkspaceState::workspaceReset);

        // Nothing calls into rig.state between this switch and the reset count, so the state has
        // to notice the new account by itself.
        QVERIFY(*awaitTask(rig.auth.switchConnectedAccount(QString::number(rig.dev().memberId(QStringLiteral("sam"))))).value);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rig.fields().activeSessionToken, rig.auth.token());
        QVERIFY(rig.fields().doNotDisturb);
        QCOMPARE(rig.fields().reactionTypes, reactionTypes);  // until the new ones arrive
        QCOMPARE(rig.fields().searchText, QString());
        QCOMPARE(rig.fields().composerText, QString());
        QCOMPARE(rig.fields().selectedSectionIndex, 0);
        QVERIFY(rig.fields().isContactInfoPanelOpen);
        // Still before settle(): the new account's load is under way, so the flag is up and the
        // old conversations are already gone.
        QVERIFY(rig.fields().isLoadingWorkspace);
        QVERIFY(rig.fields().conversations.isEmpty());
        // Accepts other ids in the set as long as the planted one is gone, whereas the incoming
        // call ids have to be cleared completely.
        QVERIFY(rig.fields().notifiedMessageIds.isEmpty() || !rig.fields().notifiedMessageIds.contains("1"));
        QVERIFY(rig.fields().presentedIncomingCallIds.isEmpty());

        QVERIFY(awaitTask(rig.state->handleAccountChanged()).succeeded());
        QCOMPARE(reset.count(), 1);
        QVERIFY(rig.settle());
        // Maya was the viewer until the switch and now has to appear as a row in Sam's list, while
        // Lena must not be there.
        QVERIFY(hasConversationWith(rig, rig.dev().memberId(QStringLiteral("maya"))));
        QVERIFY(!hasConversationWith(rig, rig.dev().memberId(QStringLiteral("lena"))));
        QCOMPARE(rig.state->viewerUserName(), QStringLiteral("sam"));
        QVERIFY(rig.pollTimer()->isActive());
    }

    // A story action, or a failing delete, call start or unblock, that the previous account
    // started and that answers after the switch writes nothing into the new account's session.
    void anOldAccountsLateAnswerWritesNothing_data()
    {
        // Each row pairs an action name, matched by the if chain in the test, with the endpoint
        // whose answer is held back. With fails set, that endpoint answers HTTP 500 instead of its
        // normal result. Unblock appears both ways because success and failure write to different
        // fields.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("fails");
        QTest::newRow("story publish") << QStringLiteral("publish") << QStringLiteral("storiesPublish") << false;
        QTest::newRow("story viewed") << QStringLiteral("viewed") << QStringLiteral("storiesView") << false;
        QTest::newRow("story reaction") << QStringLiteral("react") << QStringLiteral("storiesReact") << false;
        QTest::newRow("delete message fails") << QStringLiteral("delete") << QStringLiteral("chatMessage") << true;
        QTest::newRow("call start fails") << QStringLiteral("call") << QStringLiteral("chatCallStart") << true;
        QTest::newRow("unblock") << QStringLiteral("unblock") << QStringLiteral("userUnblock") << false;
        QTest::newRow("unblock fails") << QStringLiteral("unblock") << QStringLiteral("userUnblock") << true;
    }
    void anOldAccountsLateAnswerWritesNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, endpoint);
        QFETCH(bool, fails);
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        const QString viewer = rig.state->viewerUserId();
        // Takes the first unseen item of another member. Marking an own or already viewed item
        // sends no request, so such an item would leave nothing to arrive late.
        std::optional<StoryItem> othersItem;
        for (const StoryGroup& group : rig.fields().storyGroups) {
            for (const StoryItem& item : group.items()) {
                if (!othersItem && item.ownerUserId() != viewer && !item.viewerHasViewed())
                    othersItem = item;
            }
        }
        QVERIFY(othersItem);
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("garden.png"));
        // Publishing uploads the picture first and fails when the file is missing, so a small one
        // is really written.
        QImage(32, 24, QImage::Format_RGB32).save(picture);

        // The delay of 0 is only a starting value: the next line gives success and failure alike
        // the same 1500 ms.
        DevServerFault fault = fails ? DevServerFault::httpStatus(500) : DevServerFault::delay(0);
        fault.delayMs = 1500;
        rig.dev().setFault(endpoint, fault);
        // An optional, because one of several branches creates the task and it is moved out later.
        // QCoro tasks start running when called, so the request is already on its way after the
        // assignment.
        std::optional<QCoro::Task<void>> running;
        if (action == u"publish")
            running = rig.state->stories().publishStoryFromComposer(QStringLiteral("Late"), {picture, StoryComposerMediaType::image});
        else if (action == u"viewed")
            running = rig.state->stories().markStoryViewed(*othersItem);
        else if (action == u"react")
            running = rig.state->stories().reactToStory(*othersItem, rig.fields().reactionTypes.first());
        else if (action == u"delete")
            running = rig.state->steps<WorkspaceActionSteps>().deleteMessage(rig.fields().activeConversation->messages().last());
        else if (action == u"call")
            running = rig.state->steps<WorkspaceOutgoingCallSteps>().startCall(false, std::nullopt);
        else
            running = rig.state->steps<WorkspaceSettingsSteps>().unblockUserFromSettings(
                ChatBlockedUser({.userId = QStringLiteral("8")}));
        // Lets the request leave under the old account while its answer is still held back.
        // Publishing gets 300 ms instead of 50, since the upload comes before the storiesPublish
        // request.
        QTest::qWait(action == u"publish" ? 300 : 50);

        QVERIFY(*awaitTask(rig.auth.switchConnectedAccount(QString::number(rig.dev().memberId(QStringLiteral("sam"))))).value);
        QVERIFY(rig.settle());
        // A copy by value, taken once Sam's workspace has settled; a reference would follow later
        // writes and make the comparisons below meaningless.
        const WorkspaceFields sams = rig.fields();
        const size_t snacks = rig.ui.snackBars.size();
        // Lets the old account's task run to its end, then waits a little longer for anything it
        // may have queued.
        awaitTask(std::move(*running), 5000);
        QTest::qWait(100);
        QCOMPARE(rig.fields().storyGroups, sams.storyGroups);
        QCOMPARE(rig.fields().hasMyStory, sams.hasMyStory);
        // Compared with no error at all rather than with the snapshot, so an error that had
        // arrived before the snapshot would be caught too.
        QCOMPARE(rig.fields().errorMessage, std::nullopt);
        QCOMPARE(rig.fields().blockedUsersErrorMessage, sams.blockedUsersErrorMessage);
        QCOMPARE(rig.fields().blockedUsers, sams.blockedUsers);
        QVERIFY(!rig.fields().isStartingCall);
        QCOMPARE(rig.ui.snackBars.size(), snacks);
    }

    // A poll that was waiting when the token changed writes nothing into the new workspace and
    // leaves the new generation's polling flag alone.
    void oldGenerationPollWritesNothing()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        Gate held;
        rig.chat.conversationsGate = &held;
        auto oldPoll = rig.loading().pollChats();
        QVERIFY(rig.fields().isPolling);
        // Only the poll started above is meant to wait. It is released by held.open() further
        // down, while later requests go straight through.
        rig.chat.conversationsGate = nullptr;

        QVERIFY(*awaitTask(rig.auth.switchConnectedAccount(QString::number(rig.dev().memberId(QStringLiteral("sam"))))).value);
        QVERIFY(rig.settle());
        QVERIFY(!rig.fields().conversations.isEmpty());
        const QStringList samsRows = rig.conversationIds();

        // The delay makes the two polls overlap: the old one is released and gets 50 ms to finish
        // while the new one still has most of its 400 ms to go. If the old poll cleared the flag,
        // isPolling would be false too early.
        rig.dev().setFault(QStringLiteral("chatConversations"), DevServerFault::delay(400));
        auto newPoll = rig.loading().pollChats();
        QVERIFY(rig.fields().isPolling);
        held.open();
        QTest::qWait(50);
        QVERIFY(rig.fields().isPolling);  // still the new poll's
        QCOMPARE(rig.conversationIds(), samsRows);
        QVERIFY(QTest::qWaitFor([&] { return !rig.fields().isPolling; }, VelmorTest::patienceMs));
    }

    void inlineErrors()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        // One call has two effects: the text goes into the fields and a snack bar appears, by
        // default for 4 seconds and not persistent.
        rig.state->showInlineError(QStringLiteral("Something failed."));
        QCOMPARE(rig.fields().errorMessage, std::optional<QString>(QStringLiteral("Something failed.")));
        QCOMPARE(rig.ui.snackBars.size(), size_t(1));
        QCOMPARE(rig.ui.snackBars[0].duration, std::chrono::milliseconds(4000));
        QVERIFY(!rig.ui.snackBars[0].persistent);

        bool pressed = false;
        // With an action and its own duration the bar is persistent and lasts 8 seconds. It is
        // entry 1, after the plain one above.
        rig.state->showInlineError(QStringLiteral("Blocked."), SnackBarAction{"Open Settings", [&] { pressed = true; }},
                                   std::chrono::seconds(8));
        QVERIFY(rig.ui.snackBars[1].persistent);
        QCOMPARE(rig.ui.snackBars[1].duration, std::chrono::milliseconds(8000));
        rig.ui.snackBars[1].action->onPressed();
        QVERIFY(pressed);

        // After dispose() the message is dropped, so the count stays at the two bars shown before.
        rig.state->dispose();
        rig.state->showInlineError(QStringLiteral("Too late."));
        QCOMPARE(rig.ui.snackBars.size(), size_t(2));
    }

    void sectionsAndSelection()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QSignalSpy opened(rig.state.get(), &WorkspaceState::sectionOpened);
        rig.state->selectThreadFilter(2);
        // Opening a section puts the thread filter back from 2 to 0. In the compact layout section
        // 2 shows the thread list and section 3 does not.
        rig.state->selectSection(2);
        QCOMPARE(rig.fields().threadFilterIndex, 0);
        QVERIFY(rig.fields().showThreadListInCompactLayout);
        rig.state->selectSection(3);
        QVERIFY(!rig.fields().showThreadListInCompactLayout);
        // An index out of range is ignored: the selection stays at 3 and no signal is sent, hence
        // two signals for three calls.
        rig.state->selectSection(9);
        QCOMPARE(rig.fields().selectedSectionIndex, 3);
        QCOMPARE(opened.count(), 2);
        QCOMPARE(opened.last().first().toInt(), 3);

        // What the views are shown of the selection, the badge and the rows.
        rig.state->selectSection(0);
        // The key tells the two kinds of selection apart: "c:" and the conversation id, or "u:"
        // and the user id when only a recipient is chosen.
        QCOMPARE(propsOf(rig).list.selectedItemKey, QStringLiteral("c:") + *rig.fields().activeConversationId);
        rig.state->update([](WorkspaceFields& f) {
            f.activeConversation.reset();
            f.activeConversationId = QString();
            f.activeRecipientUserId = QStringLiteral("42");
        });
        QCOMPARE(propsOf(rig).list.selectedItemKey, QStringLiteral("u:42"));
        QVERIFY(propsOf(rig).threadSelected);
        // With the recipient gone as well, nothing is left to select, so the key is empty and no
        // thread counts as selected.
        rig.state->update([](WorkspaceFields& f) { f.activeRecipientUserId.reset(); });
        QCOMPARE(propsOf(rig).list.selectedItemKey, QString());
        QVERIFY(!propsOf(rig).threadSelected);

        // The badge counts every unseen conversation, archived ones too; "All" hides archived.
        int unseen = 0, unseenArchived = 0, archived = 0;
        for (const ChatConversationSummary& row : rig.fields().conversations) {
            // Booleans add as 0 or 1, so a row that is both unseen and archived raises all three
            // counters.
            unseen += !row.seen();
            unseenArchived += !row.seen() && row.isArchived();
            archived += row.isArchived();
        }
        // Makes sure the seeded rows can prove the point: without an unseen archived one, a badge
        // that skipped archived conversations would pass as well.
        QVERIFY(unseen >= 2 && unseenArchived >= 1);
        const WorkspaceShellProps props = propsOf(rig);
        QCOMPARE(props.sidebar.unreadCount, unseen);
        QCOMPARE(props.list.items.size(), rig.fields().conversations.size() - archived);
        QCOMPARE(props.list.filters.size(), 4);
        // Section 2 lists the contacts, one row each, and offers no filters.
        rig.state->selectSection(2);
        QCOMPARE(propsOf(rig).list.items.size(), rig.fields().contacts.size());
        QVERIFY(propsOf(rig).list.filters.isEmpty());
    }

    void profileMenu()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QSignalSpy theme(rig.state.get(), &WorkspaceState::themeModeChangeRequested);
        rig.state->chooseThemeMode(AppThemeMode::dark);
        // Choosing the same mode again is not swallowed; each choice sends its own request.
        rig.state->chooseThemeMode(AppThemeMode::dark);
        QCOMPARE(theme.count(), 2);
        // Toggled twice, so the value ends where it began, which also checks that it was off to
        // start with.
        rig.state->setDoNotDisturb(!rig.fields().doNotDisturb);
        rig.state->setDoNotDisturb(!rig.fields().doNotDisturb);
        QVERIFY(!rig.fields().doNotDisturb);
        QVERIFY(awaitTask(rig.state->signOut()).succeeded());
        QCOMPARE(rig.auth.status(), AuthStatus::signedOut);
    }

    // Once disposed, nothing a step fetched lands and the timer is stopped.
    void disposeDropsLateResults()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        // The order is the point: the poll is stopped at the gate, a new message gives the
        // server's list some news, and the state is disposed before the gate opens. Unchanged rows
        // then mean that the late result was dropped.
        Gate held;
        rig.chat.conversationsGate = &held;
        auto poll = rig.loading().pollChats();
        const QStringList rows = rig.conversationIds();
        rig.dev().postMessageAs(rig.dev().memberId(QStringLiteral("kenji")), 104, QStringLiteral("late"));
        rig.state->dispose();
        QVERIFY(!rig.pollTimer()->isActive());
        held.open();
        QTest::qWait(50);
        QCOMPARE(rig.conversationIds(), rows);
        // Destroyed explicitly once the released poll has had its 50 ms, while the gate and the
        // task it waited on still exist.
        rig.state.reset();
    }
};

// The guiless form runs the tests under a QCoreApplication, without a window system. The moc
// include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstWorkspaceState)
#include "tst_workspace_state.moc"
