/*
 * Exercises a workspace's incoming and outgoing call steps against a development server, checking
 * which call screens open, what the server is sent and how the workspace fields change. A test
 * builds its own CallWorkspace, rings or starts a call, then waits for the recording host, which
 * collects the seed of each screen presented. Incoming calls reach the client through a poll,
 * while outgoing ones start directly from the steps. Scripted server faults delay or replace
 * replies, so that the two directions can be made to overlap at a chosen moment. Counts of
 * recorded requests, taken before an action and compared after it, show what that action did.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/diagnostic_console.h"
#include "core/network/api_logger.h"
#include "dev_server_store.h"
#include "features/messenger/presentation/shell/state/workspace_incoming_call_steps.h"
#include "features/messenger/presentation/shell/state/workspace_outgoing_call_steps.h"
#include "support/pending_requests.h"
#include "support/recording_call_screen_host.h"
#include "support/scripted_rtc_engine.h"
#include "support/workspace_rig.h"
#include "translations/app_translations.h"
#include "support/patient_waits.h"

namespace {

// Member ids in the development server's data. The tests sign in as maya, whose conversation with
// lena is 101 and with kenji 104; several expectations below depend on those numbers.
constexpr qint64 maya = 1;
constexpr qint64 lena = 3;
constexpr qint64 kenji = 4;

// A signed-in workspace whose calls are shown by a recording host over scripted engines, and
// whose camera answers are the test's.
struct CallWorkspace {
    // Declared first and so destroyed last. The state inside it holds pointers to the permissions
    // and the host below, which go before it; that is why the destructor disposes the state while
    // they all still exist.
    WorkspaceRig rig;
    ScriptedPermissions permissions;
    RecordingCallScreenHost host;
    // Shared with the steps, so a test can still look at the engines they created, for example to
    // count the released ones after the screen has closed.
    std::shared_ptr<ScriptedRtcEngineFactory> engines = std::make_shared<ScriptedRtcEngineFactory>();
    QStringList console;

    CallWorkspace()
    {
        // The rig's own state is replaced by one built from the same services and inputs, with
        // just the permissions swapped for the scripted ones. The old state lives until the new
        // one is constructed, so reading its inputs in the argument list is fine.
        WorkspaceServices services = rig.state->services();
        services.permissions = &permissions;
        rig.state = std::make_unique<WorkspaceState>(services, rig.state->inputs());
        // The replacement state needs its own link to sign-in changes: each change makes it take
        // its inputs again, which is how it notices an account switch. With the state as context
        // object, the connection ends when the state is destroyed.
        QObject::connect(&rig.auth, &AuthController::changed, rig.state.get(),
                         [this] { rig.state->updateInputs(rig.state->inputs()); });
        // Must follow the replacement above, because incoming() looks up the steps of the current
        // state. Attached earlier, the host would belong to the steps of the discarded one.
        incoming().attach(&host, engines);
        // The sink is process-wide and writes into this object, so the destructor has to take it
        // away again.
        DiagnosticConsole::setSink([this](const QString& line) { console << line; });
    }
    ~CallWorkspace()
    {
        // Screens still open close, and requests on their way finish, before anything goes.
        for (int i = 0; i < 4 && host.isOpen(); ++i) {
            // Closing one screen can lead to a reload whose poll presents the next ringing call,
            // so this repeats up to four times. The short wait runs the event loop, which gives
            // the close and what follows it a chance to happen.
            host.close();
            QTest::qWait(20);
        }
        // Disposing comes before the waits, and the waits before the members go: replies still on
        // their way need the rig's HTTP clients to exist when they arrive.
        rig.state->dispose();
        waitForPendingRequests(rig.chatHttp);
        waitForPendingRequests(rig.storyHttp);
        // Removed last, so that lines logged during the teardown above still have a live list to
        // go to.
        DiagnosticConsole::setSink({});
    }

    // Looked up at each call rather than stored, so it follows whatever state the rig currently
    // holds.
    WorkspaceIncomingCallSteps& incoming() { return rig.state->steps<WorkspaceIncomingCallSteps>(); }
    WorkspaceOutgoingCallSteps& outgoing() { return rig.state->steps<WorkspaceOutgoingCallSteps>(); }
    const WorkspaceFields& fields() const { return rig.fields(); }
    DevServer& dev() { return rig.dev(); }
    // Creates the ringing call on the server alone and returns its id. The client knows nothing of
    // it until its next call check, so a test still has to poll.
    QString ring(qint64 from = lena) { return dev().simulateIncomingCall(from, maya, true); }
    // A poll that may present a screen (and then waits for it): not awaited.
    void pollInBackground() { rig.loading().pollChats(); }
    // The count is the total presented since the start, closed screens included, so a test that
    // closes one screen waits for 2 next. It compares for equality: if an unexpected extra screen
    // is already there, the wait times out instead of passing.
    bool waitForScreens(int count) { return QTest::qWaitFor([&] { return host.seeds.size() == count && host.isOpen(); }, VelmorTest::patienceMs); }
    bool closeScreen()
    {
        // The flags drop some time after the host closes, when the steps resume, so both are
        // awaited. A call started before that would be refused as a second one.
        host.close();
        return QTest::qWaitFor([&] { return !fields().isCallScreenOpen && !fields().isStartingCall; }, VelmorTest::patienceMs);
    }
    // Reads the server's own record, not the client's view. An id the store does not know gives a
    // null string, which matches none of the expected statuses.
    QString serverStatus(const QString& callId)
    {
        const DevCall* call = dev().store().call(callId.toLongLong());
        return call ? call->status : QString();
    }
    // The call starts the server has received since the last clearRequests(), with the newest at
    // the back.
    std::vector<DevServerRequest> starts() { return dev().requestsFor(QStringLiteral("chatCallStart")); }
};

// Builds an incoming seed in which just the fields that hydration can look up or fill in vary; the
// call id is fixed, so a test can check that it comes through unchanged.
ChatCallSessionSeed incomingSeed(const QString& userId, std::optional<QString> conversationId, const QString& name,
                                 const QString& picture)
{
    ChatCallSessionSeed::Fields f;
    f.callId = QStringLiteral("700");
    f.direction = ChatCallDirection::incoming;
    f.remoteUserId = userId;
    f.conversationId = std::move(conversationId);
    f.remoteName = name;
    f.remotePicture = picture;
    return ChatCallSessionSeed(f);
}

// Turns "conversation:user" pairs into JSON rows, with the user id stored under idKey. Spaces are
// kept on purpose: "c1: 7 " gives conversation "c1" and user " 7 ", which leaves the trimming to
// the code under test. A missing part becomes an empty string.
Json rowsJson(const QStringList& pairs, const char* idKey)
{
    Json rows = Json::array();
    for (const QString& pair : pairs) {
        const QStringList parts = pair.split(QLatin1Char(':'));
        rows.push_back(Json{{"conversation_id", parts.value(0).toStdString()},
                            {idKey, parts.value(1).toStdString()},
                            {"name", "Row"}});
    }
    return rows;
}

} // namespace

// The tests share no workspace, just process-wide settings: the API log sink and the locale set
// once below, and the console sink that each CallWorkspace takes and gives back.
class TstWorkspaceCalls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps the API log out of the test output. The locale is fixed because refusedStarts
        // compares error messages with their English text.
        ApiLogger::setSink([](const QString&) {});
        AppTranslations::setCurrentLocale(AppTranslations::english().locale);
    }

    // ---- Incoming calls ----

    void hydrateCallSeed_data()
    {
        // Only the kind is listed here. The expected values come from the signed-in member's own
        // rows and contacts, which are not known until the workspace has loaded.
        QTest::addColumn<QString>("kind");
        QTest::newRow("row by user") << "row by user";
        QTest::newRow("row by conversation") << "row by conversation";
        QTest::newRow("contact only") << "contact only";
        QTest::newRow("neither") << "neither";
        QTest::newRow("server values kept") << "server values kept";
    }
    void hydrateCallSeed()
    {
        QFETCH(QString, kind);
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        // Looks for a one-to-one row whose user id, name and picture are all filled in. With an
        // empty one, a value that was never looked up could not be told from one that was. The
        // pointer stays good because nothing changes the lists before the checks.
        const ChatConversationSummary* row = nullptr;
        for (const auto& r : w.fields().conversations) {
            if (!r.multipleRecipients() && !r.userId().isEmpty() && !r.name().isEmpty() && !r.picture().isEmpty()) {
                row = &r;
                break;
            }
        }
        QVERIFY(row);
        // The contact must have no conversation row of its own; otherwise the row could supply the
        // name and picture, and the fallback to contacts would go untested.
        const ChatContact* contact = nullptr;
        for (const auto& c : w.fields().contacts) {
            const bool inRows = std::any_of(w.fields().conversations.begin(), w.fields().conversations.end(),
                                            [&](const ChatConversationSummary& r) { return r.userId() == c.userId(); });
            if (!inRows && !c.userId().isEmpty()) {
                contact = &c;
                break;
            }
        }
        QVERIFY(contact);
        ChatCallSessionSeed seed;
        QString uid, name, picture;
        if (kind == QLatin1String("row by user")) {
            // The padded user id has to match its row all the same, and a name of one space has to
            // count as missing.
            seed = incomingSeed(QStringLiteral(" %1 ").arg(row->userId()), std::nullopt, QStringLiteral(" "), QString());
            uid = row->userId();
            name = row->name();
            picture = row->picture();
        } else if (kind == QLatin1String("row by conversation")) {
            // With no user id given, the row found by conversation must supply that as well as the
            // name and picture.
            seed = incomingSeed(QString(), row->conversationId(), QString(), QString());
            uid = row->userId();
            name = row->name();
            picture = row->picture();
        } else if (kind == QLatin1String("contact only")) {
            seed = incomingSeed(contact->userId(), std::nullopt, QString(), QString());
            uid = contact->userId();
            name = contact->displayName();
            picture = contact->userPicture();
        } else if (kind == QLatin1String("neither")) {
            // Ids that match neither a row nor a contact: the seed must come back with its user id
            // and with name and picture still empty.
            seed = incomingSeed(QStringLiteral("999"), QStringLiteral("888"), QString(), QString());
            uid = QStringLiteral("999");
        } else {
            // The user has a row with a name and a picture, yet the values that came with the call
            // must win over them.
            seed = incomingSeed(row->userId(), std::nullopt, QStringLiteral("Caller"), QStringLiteral("https://x/p.png"));
            uid = row->userId();
            name = QStringLiteral("Caller");
            picture = QStringLiteral("https://x/p.png");
        }
        const ChatCallSessionSeed hydrated = w.incoming().hydrateCallSeed(seed);
        // The user id and name are compared trimmed, since a seed such as " 3 " may keep its
        // padding; what matters here is which value was chosen.
        QCOMPARE(hydrated.remoteUserId().trimmed(), uid);
        QCOMPARE(hydrated.remoteName().trimmed(), name);
        QCOMPARE(hydrated.remotePicture(), picture);
        QCOMPARE(hydrated.callId(), seed.callId());
    }

    // The same ringing call in three polls: one screen. Mend: the poll that shows it does not
    // wait for it, so polling goes on while the call rings (a message that arrives meanwhile
    // is listed) and only the call check is skipped; after the screen closes only the call
    // log is reloaded, so the answered call is listed.
    void oneScreenPerRingingCall()
    {
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        const QString callId = w.ring();
        w.pollInBackground();
        QVERIFY(w.waitForScreens(1));
        QVERIFY(w.fields().isCallScreenOpen);
        const ChatCallSessionSeed shown = w.host.seeds.first();
        QCOMPARE(shown.callId(), callId);
        QCOMPARE(shown.direction(), ChatCallDirection::incoming);
        QVERIFY(!shown.remoteName().isEmpty());
        // Comparing the whole filtered list, not one line of it, also proves that the screen was
        // presented once.
        QCOMPARE(w.console.filter(QStringLiteral("Presenting call screen")),
                 QStringList{QStringLiteral("[CALL][UI] Presenting call screen: callId=%1, direction=incoming, "
                                            "remoteUserId=%2, remoteName=\"%3\", remotePicture=\"%4\"")
                                 .arg(callId, shown.remoteUserId(), shown.remoteName(), shown.remotePicture())});
        QVERIFY(QTest::qWaitFor([&] { return !w.fields().isPolling; }, VelmorTest::patienceMs));

        const QString conversation = QStringLiteral("101");  // maya and lena
        const QString text = QStringLiteral("Are you there? I am calling you");
        w.dev().postMessageAs(lena, conversation.toLongLong(), text);
        // Starting points for the counts below. The timer's poll and the explicit one each fetch
        // one page of conversations, hence pages + 2, while the number of call checks must not
        // move as long as the screen is open.
        const int pages = w.rig.chat.conversationPageRequests;
        const auto checks = w.dev().requestsFor(QStringLiteral("chatCallCheckNew")).size();
        w.rig.pollTimer()->fire();
        QVERIFY(QTest::qWaitFor([&] { return w.rig.chat.conversationPageRequests > pages && !w.fields().isPolling; }, VelmorTest::patienceMs));
        QVERIFY(w.rig.poll());
        QCOMPARE(w.rig.chat.conversationPageRequests, pages + 2);
        QCOMPARE(w.dev().requestsFor(QStringLiteral("chatCallCheckNew")).size(), checks);
        const auto row = std::find_if(w.fields().conversations.begin(), w.fields().conversations.end(),
                                      [&](const ChatConversationSummary& r) { return r.conversationId() == conversation; });
        QVERIFY(row != w.fields().conversations.end());
        QVERIFY(row->lastMessage());
        QCOMPARE(row->lastMessage()->message(), text);
        QCOMPARE(w.host.seeds.size(), 1);
        QVERIFY(w.host.isOpen());

        // Taken before the call is answered and ended. Closing must then add exactly one call log
        // request and one listed call, while the page count checked further down stays at pages +
        // 2, which shows that the whole workspace was not reloaded.
        const qsizetype listed = w.fields().calls.size();
        const auto logLoads = w.dev().requestsFor(QStringLiteral("chatCalls")).size();
        awaitTask(w.host.current->answer());
        awaitTask(w.host.current->end());
        QVERIFY(w.closeScreen());
        QCOMPARE(w.serverStatus(callId), QStringLiteral("ended"));
        QVERIFY(QTest::qWaitFor([&] { return w.dev().requestsFor(QStringLiteral("chatCalls")).size() == logLoads + 1; }, VelmorTest::patienceMs));
        QVERIFY(QTest::qWaitFor([&] { return w.fields().calls.size() == listed + 1; }, VelmorTest::patienceMs));
        // The log lists the newest call first, so the call just ended is expected at the front.
        const ChatCallHistoryItem newest = w.fields().calls.first();
        QVERIFY(newest.isIncoming());
        QVERIFY(newest.answered());
        QCOMPARE(newest.counterparty().userId(), shown.remoteUserId());
        QCOMPARE(w.rig.chat.conversationPageRequests, pages + 2);
        // Two more polls after the call is over must present nothing, and its id must still be
        // among the presented ones.
        QVERIFY(w.rig.poll());
        QVERIFY(w.rig.poll());
        QCOMPARE(w.host.seeds.size(), 1);
        QVERIFY(w.fields().presentedIncomingCallIds.contains(callId));
        QVERIFY(!w.fields().isLoadingWorkspace);
    }

    // The screen's controller is built over the stored call devices, and knows the member
    // (for their own preview).
    void callsUseTheStoredDevices()
    {
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        // Set before the call rings, because the controller takes the devices when the screen is
        // built. No playback device is stored, which is why the engine must see no
        // setPlaybackDevice call at all.
        w.rig.state->quietFields().callCameraDeviceId = QStringLiteral("cam-1");
        w.rig.state->quietFields().callInputDeviceId = QStringLiteral("mic-1");
        w.ring();
        w.pollInBackground();
        QVERIFY(w.waitForScreens(1));
        QCOMPARE(w.host.current->viewerName(), QStringLiteral("maya"));
        awaitTask(w.host.current->answer());
        QVERIFY(w.engines->last());
        QCOMPARE(w.engines->last()->argsOf(QStringLiteral("setVideoDevice")), QStringList{"cam-1"});
        QCOMPARE(w.engines->last()->argsOf(QStringLiteral("setRecordingDevice")), QStringList{"mic-1"});
        QCOMPARE(w.engines->last()->countOf(QStringLiteral("setPlaybackDevice")), 0);
        QVERIFY(w.closeScreen());
        // Closing the screen must release the engine, and do so once.
        QCOMPARE(w.engines->released, 1);
    }

    // Mend: a ringing call found while another call's screen opened is left unmarked and
    // shows once that screen has closed.
    // A call check that reports a call already over (the caller gave up, or it was answered and
    // ended elsewhere) rings nothing, now or at a later sighting of the same call; one still
    // ringing does.
    void anIncomingSightingOfACallThatIsOverRingsNothing_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("rings");
        QTest::newRow("ringing") << QStringLiteral("ringing") << true;
        // An empty status here means that the reply carries no status key; such a call must be
        // treated as ringing.
        QTest::newRow("no status") << QString() << true;
        QTest::newRow("ended") << QStringLiteral("ended") << false;
        QTest::newRow("declined") << QStringLiteral("declined") << false;
        QTest::newRow("canceled") << QStringLiteral("canceled") << false;
        QTest::newRow("missed") << QStringLiteral("missed") << false;
        QTest::newRow("failed") << QStringLiteral("failed") << false;
    }
    void anIncomingSightingOfACallThatIsOverRingsNothing()
    {
        QFETCH(QString, status);
        QFETCH(bool, rings);
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        // This call is described by a scripted reply instead of ring(), so the test can choose the
        // status that the check reports, or leave it out.
        Json call = Json{{"call_id", "901"}, {"from_user_id", lena}, {"caller_name", "Lena Brandt"},
                         {"channel", "call-901"}, {"is_video_call", false}};
        if (!status.isEmpty())
            call["status"] = status.toStdString();
        const QByteArray body = QByteArray::fromStdString(Json{{"status", "success"}, {"data", call}}.dump());
        w.dev().setFault(QStringLiteral("chatCallCheckNew"), DevServerFault::httpStatus(200, body, 2));
        for (int sighting = 0; sighting < 2; ++sighting) {
            const auto checks = w.dev().requestsFor(QStringLiteral("chatCallCheckNew")).size();
            w.pollInBackground();
            QVERIFY(QTest::qWaitFor([&] { return w.dev().requestsFor(QStringLiteral("chatCallCheckNew")).size() > checks; },
                                    VelmorTest::patienceMs));
            QVERIFY(QTest::qWaitFor([&] { return !w.fields().isPolling; }, VelmorTest::patienceMs));
            // A ringing call gets one sighting. Its open screen makes later polls skip the call
            // check, so waiting for a second one would time out. Calls that are over go round
            // twice, to show that the second sighting is silent too.
            if (rings)
                break;
        }
        if (rings) {
            QVERIFY(w.waitForScreens(1));
            QCOMPARE(w.host.seeds.first().callId(), QStringLiteral("901"));
            return;
        }
        // A call that is over is still marked as presented although no screen was shown; the mark
        // is how the test knows that the reply was handled before it checks that nothing opened.
        QVERIFY(QTest::qWaitFor([&] { return w.fields().presentedIncomingCallIds.contains(QStringLiteral("901")); },
                                VelmorTest::patienceMs));
        QVERIFY(w.host.seeds.isEmpty());
        QVERIFY(!w.fields().isCallScreenOpen);
    }

    void incomingFoundMeanwhileShowsLater()
    {
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        const QString ringing = w.ring();
        // Holds back the reply to the call check for 500 ms. The 50 ms wait lets the poll send its
        // request first, so the outgoing screen opens between the question and the answer, and the
        // answer finds a screen already there.
        w.dev().setFault(QStringLiteral("chatCallCheckNew"), DevServerFault::delay(500));
        w.pollInBackground();
        QTest::qWait(50);
        w.outgoing().startAudioCall(QString::number(kenji));
        QVERIFY(w.waitForScreens(1));
        QCOMPARE(w.host.seeds.first().direction(), ChatCallDirection::outgoing);
        QVERIFY(QTest::qWaitFor([&] { return !w.fields().isPolling; }, VelmorTest::patienceMs));
        QVERIFY(w.fields().presentedIncomingCallIds.isEmpty());
        QCOMPARE(w.host.seeds.size(), 1);
        // Closing the outgoing screen reloads the workspace, whose first poll shows the ring.
        w.host.close();
        QVERIFY(w.waitForScreens(2));
        QCOMPARE(w.host.seeds.last().callId(), ringing);
        QVERIFY(w.fields().presentedIncomingCallIds.contains(ringing));
    }

    // Mend: an account switch that completes while a call rings keeps "a call screen is open"
    // until that screen has closed, and hangs up the old account's call there and then. The new
    // account's call rings once the old screen is gone, never in a second screen over it.
    void anAccountSwitchEndsTheOldAccountsCall()
    {
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        const QString mayas = w.ring();
        w.pollInBackground();
        QVERIFY(w.waitForScreens(1));
        const QString sam = QString::number(w.dev().memberId(QStringLiteral("sam")));
        // A failed task and an empty result both count as a refused switch here.
        QVERIFY(awaitTask(w.rig.auth.switchConnectedAccount(sam)).value.value_or(false));
        QTRY_COMPARE_WITH_TIMEOUT(w.rig.state->viewerUserId(), sam, 10000);
        QVERIFY(w.rig.settle());
        // The old account's call was never answered, so hanging it up leaves it declined on the
        // server. The screen itself stays, and with it the open flag, until the host closes it.
        QTRY_COMPARE_WITH_TIMEOUT(w.serverStatus(mayas), QStringLiteral("declined"), 10000);
        QVERIFY(w.fields().isCallScreenOpen);

        // Rings for the new account while the old screen is still up: this poll must leave the
        // call alone without losing it.
        const QString sams = w.dev().simulateIncomingCall(kenji, sam.toLongLong(), false);
        QVERIFY(w.rig.poll());
        QCOMPARE(w.host.seeds.size(), 1);
        w.host.close();
        QTRY_VERIFY_WITH_TIMEOUT(!w.fields().isCallScreenOpen, 10000);
        // Closing an incoming screen reloads the call log and not the workspace, so the test polls
        // again itself to find the waiting call.
        w.pollInBackground();
        QVERIFY(w.waitForScreens(2));
        QCOMPARE(w.host.seeds.last().callId(), sams);
    }

    // ---- Outgoing calls ----

    void recipientResolution_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("activeRecipient");
        QTest::addColumn<QString>("detailsUser");
        QTest::addColumn<QString>("conversation");
        QTest::addColumn<QStringList>("rows");      // conversation:user
        QTest::addColumn<QStringList>("contacts");  // conversation:user
        QTest::addColumn<QString>("expected");
        // The order of preference is the given id, the open conversation's user, the selected
        // recipient, the conversation's row, then its contact. Each source is trimmed, and a blank
        // one is passed over: " 9 " wins here as "9", although 5, 6 and 7 are all on offer.
        QTest::newRow("given id first") << " 9 " << "5" << "6" << "c1" << QStringList{"c1:7"} << QStringList{} << "9";
        // The conversation on screen before a selection that may still be opening.
        QTest::newRow("shown before selected") << "" << " 5 " << "6" << "c1" << QStringList{"c1:7"} << QStringList{} << "6";
        QTest::newRow("selected recipient") << "" << " 5 " << "" << "c1" << QStringList{"c1:7"} << QStringList{} << "5";
        QTest::newRow("open conversation's user") << "" << "" << "6" << "c1" << QStringList{"c1:7"} << QStringList{}
                                                  << "6";
        // Both sides of the match are trimmed: " c1 " finds "c1: 7 " and gives "7", ahead of the
        // contact with 8.
        QTest::newRow("row of the conversation") << "" << "" << "" << " c1 " << QStringList{"c0:3", "c1: 7 "}
                                                 << QStringList{"c1:8"} << "7";
        QTest::newRow("row without user, then contact")
            << "" << "" << "" << "c1" << QStringList{"c1: "} << QStringList{"c2:4", " c1 :8"} << "8";
        // A blank conversation must match nothing. Compared naively, it would equal the empty
        // conversation ids of these entries and call user 7 or 8.
        QTest::newRow("no conversation") << "" << "" << "" << " " << QStringList{":7"} << QStringList{":8"} << "";
        QTest::newRow("group without users") << "" << "" << "" << "c3" << QStringList{"c3:"} << QStringList{"c1:8"}
                                             << "";
    }
    void recipientResolution()
    {
        QFETCH(QString, given);
        QFETCH(QString, activeRecipient);
        QFETCH(QString, detailsUser);
        QFETCH(QString, conversation);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, contacts);
        QFETCH(QString, expected);
        CallWorkspace w;
        // There is no sign-in here, unlike in the other tests: the resolver works from the
        // workspace fields, so they are filled in directly.
        WorkspaceFields& f = w.rig.state->quietFields();
        f.activeRecipientUserId = activeRecipient;
        // Left unset for an empty id, which stands for no conversation being open.
        if (!detailsUser.isEmpty())
            f.activeConversation = ChatConversationDetails::fromJson(Json{{"user_id", detailsUser.toStdString()}});
        for (const Json& row : rowsJson(rows, "user_id"))
            f.conversations.append(ChatConversationSummary::fromJson(row));
        for (const Json& contact : rowsJson(contacts, "user_id"))
            f.contacts.append(ChatContact::fromJson(contact));
        QCOMPARE(w.outgoing().resolveCallRecipientUserId(conversation, given), expected);
    }

    // With a conversation open: an audio call goes to its other user and carries its id; a
    // call from the history goes to that user, with the conversation with them (mend: never
    // the open conversation with somebody else). After the screen closes the workspace
    // reloads keeping the selection.
    void outgoingCallFlow()
    {
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        QVERIFY(awaitTask(w.rig.loading().loadConversation(QStringLiteral("101"), std::nullopt)).succeeded());
        QCOMPARE(w.fields().activeConversationId.value_or(QString()), QStringLiteral("101"));
        w.outgoing().startAudioCall();
        QVERIFY(w.waitForScreens(1));
        const Json body = LoopbackServer::bodyOf(w.starts().back());
        // The ids must be sent as JSON numbers: a number and a string do not compare equal, so "3"
        // would fail here.
        QVERIFY(body["to_user_id"] == Json(lena));
        QVERIFY(body["conversation_id"] == Json(101));
        QVERIFY(body["is_video_call"] == Json(false));
        const ChatCallSessionSeed started = w.host.seeds.first();
        QCOMPARE(started.direction(), ChatCallDirection::outgoing);
        // Once the screen is up, the open flag takes over from the starting flag in keeping a
        // second call out.
        QVERIFY(!w.fields().isStartingCall);

        // While it is open: no second call, and the poll's call check shows nothing.
        w.ring(kenji);
        QVERIFY(w.rig.poll());
        // Awaited because a refused start finishes without waiting for any screen; the counts
        // below then show that neither the host nor the server saw it.
        awaitTask(w.outgoing().startVideoCall(QString::number(kenji)));
        QCOMPARE(w.host.seeds.size(), 1);
        QCOMPARE(w.starts().size(), size_t(1));

        // Closing reloads the workspace keeping the selection; its first poll then shows the
        // call that rang meanwhile.
        const int pages = w.rig.chat.conversationPageRequests;
        w.host.close();
        QVERIFY(QTest::qWaitFor([&] { return w.rig.chat.conversationPageRequests > pages; }, VelmorTest::patienceMs));
        QVERIFY(w.waitForScreens(2));
        QCOMPARE(w.host.seeds.last().direction(), ChatCallDirection::incoming);
        QCOMPARE(w.fields().activeConversationId.value_or(QString()), QStringLiteral("101"));
        QVERIFY(w.closeScreen());

        // Empties the request record so that the next start stands alone in it. The host's seeds
        // are not cleared, so the next screen is the third.
        w.dev().clearRequests();
        w.outgoing().startVideoCall(QStringLiteral(" %1 ").arg(kenji));
        QVERIFY(w.waitForScreens(3));
        const Json second = LoopbackServer::bodyOf(w.starts().back());
        QVERIFY(second["to_user_id"] == Json(kenji));
        // Conversation 101 is still the open one, so 104 can only have been found through the
        // callee, whose padded id was trimmed first.
        QVERIFY(second["conversation_id"] == Json(104));  // maya and kenji
        QVERIFY(second["type"] == Json("video"));
        QVERIFY(w.closeScreen());
    }

    // Mend: a call from the history to a member with no conversation here carries none; to
    // the open conversation's own member, that conversation.
    void historyCallBackConversation_data()
    {
        QTest::addColumn<qint64>("callee");
        QTest::addColumn<qint64>("conversation");  // 0: none sent
        QTest::newRow("no conversation with them") << qint64(24) << qint64(0);
        // Here the open conversation and the callee belong together, so its id goes along; in the
        // row above the same conversation is open, but the callee is not in it.
        QTest::newRow("the open conversation's member") << lena << qint64(101);
    }
    void historyCallBackConversation()
    {
        QFETCH(qint64, callee);
        QFETCH(qint64, conversation);
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        QVERIFY(awaitTask(w.rig.loading().loadConversation(QStringLiteral("101"), std::nullopt)).succeeded());
        w.outgoing().startAudioCall(QString::number(callee));
        QVERIFY(w.waitForScreens(1));
        const Json body = LoopbackServer::bodyOf(w.starts().back());
        QVERIFY(body["to_user_id"] == Json(callee));
        // With no conversation to send, the key must be missing altogether, not present with null
        // or 0.
        QCOMPARE(body.contains("conversation_id"), conversation != 0);
        if (conversation)
            QVERIFY(body["conversation_id"] == Json(conversation));
        QVERIFY(w.closeScreen());
    }

    void refusedStarts_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("reachesServer");
        QTest::newRow("nothing selected") << "none" << false << "Select a conversation or contact first." << false;
        QTest::newRow("group without a user") << "group" << false
                                              << "Unable to determine which user should receive this call." << false;
        QTest::newRow("camera denied") << "denied" << true
                                       << "Camera access is blocked by the system. Open Settings and allow camera "
                                          "access for this app."
                                       << false;
        QTest::newRow("camera restricted") << "restricted" << true
                                           << "Camera access is blocked by the system. Open Settings and allow camera "
                                              "access for this app."
                                           << false;
        QTest::newRow("server refuses") << "refuse" << false << "You can't call this member." << true;
    }
    void refusedStarts()
    {
        QFETCH(QString, setup);
        QFETCH(bool, video);
        QFETCH(QString, error);
        QFETCH(bool, reachesServer);
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        WorkspaceFields& f = w.rig.state->quietFields();
        if (setup == QLatin1String("none")) {
            // All three are cleared, since any one left behind could still name a conversation or
            // a recipient and lead to a different outcome.
            f.activeConversationId.reset();
            f.activeRecipientUserId.reset();
            f.activeConversation.reset();
        } else if (setup == QLatin1String("group")) {
            QVERIFY(awaitTask(w.rig.loading().loadConversation(QStringLiteral("103"), std::nullopt)).succeeded());
            // Loading selects conversation 103; its details are then replaced by ones without a
            // user, so that the resolver has to look further.
            w.rig.state->quietFields().activeConversation = ChatConversationDetails::fromJson(
                Json{{"conversation_id", "103"}, {"multiple_recipients", true}});
            for (ChatConversationSummary& row : w.rig.state->quietFields().conversations) {
                if (row.conversationId() == QLatin1String("103"))
                {
                    // The row is rebuilt from a copy of its fields with the user id emptied. An id
                    // left there would be picked up by the fallback to rows, and the call would go
                    // ahead.
                    ChatConversationSummary::Fields fields = row.fields();
                    fields.userId.clear();
                    row = ChatConversationSummary(fields);
                }
            }
        } else if (setup == QLatin1String("refuse")) {
            // The message in the 403 reply must reach the member word for word as the workspace's
            // error.
            w.dev().setFault(QStringLiteral("chatCallStart"),
                             DevServerFault::httpStatus(403, "{\"status\":\"error\",\"message\":\"You can't call this member.\"}"));
        } else {
            w.permissions.camera = setup == QLatin1String("denied") ? DesktopCameraPermissionStatus::denied
                                                                     : DesktopCameraPermissionStatus::restricted;
        }
        // Without a user id the steps have to resolve one, which is what the first two setups make
        // impossible. The others name lena, so the refusal can only come from the camera or the
        // server.
        const std::optional<QString> userId =
            setup == QLatin1String("none") || setup == QLatin1String("group") ? std::nullopt
                                                                              : std::optional(QString::number(lena));
        // A refused start still completes successfully as a task; the refusal shows in
        // errorMessage, and the starting flag must be down again.
        QVERIFY(awaitTask(w.outgoing().startCall(video, userId)).succeeded());
        QCOMPARE(w.fields().errorMessage.value_or(QString()), error);
        QCOMPARE(!w.starts().empty(), reachesServer);
        QVERIFY(!w.fields().isStartingCall);
        QVERIFY(w.host.seeds.isEmpty());
        // Each video start asks for the camera once; audio starts do not ask, whatever the reason
        // for the refusal.
        QCOMPARE(w.permissions.cameraRequests, video ? 1 : 0);
        if (setup == QLatin1String("denied") || setup == QLatin1String("restricted")) {
            QCOMPARE(w.rig.ui.snackBars.size(), size_t(1));
            const SnackBarRequest& bar = w.rig.ui.snackBars.back();
            QCOMPARE(bar.message, error);
            QCOMPARE(bar.duration, std::chrono::milliseconds(8000));
            QVERIFY(bar.persistent);
            QVERIFY(bar.action);
            QCOMPARE(bar.action->label, QStringLiteral("Open Settings"));
            // The action asks for the camera again, which takes the count from 1 to 2.
            bar.action->onPressed();
            QCOMPARE(w.permissions.cameraRequests, 2);
        }
    }

    // An audio call asks for no permission at all, so a refused microphone does not stop it.
    void audioCallsAskNoPermission()
    {
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        w.permissions.microphone = DesktopMicrophonePermissionStatus::denied;
        w.outgoing().startAudioCall(QString::number(lena));
        QVERIFY(w.waitForScreens(1));
        QCOMPARE(w.permissions.cameraRequests + w.permissions.microphoneRequests, 0);
        QVERIFY(w.closeScreen());
    }

    // Mend: the starting flag is up while the camera prompt waits, so a second press starts
    // nothing.
    void secondPressDuringThePromptStartsNothing()
    {
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        Gate prompt;
        w.permissions.cameraGate = &prompt;
        // The call runs as far as the camera prompt before it returns, so the flag can be checked
        // at once, without a wait. The gate holds back the answer until it is opened below.
        w.outgoing().startVideoCall(QString::number(lena));
        QVERIFY(w.fields().isStartingCall);
        QVERIFY(awaitTask(w.outgoing().startVideoCall(QString::number(lena))).succeeded());
        QVERIFY(awaitTask(w.outgoing().startAudioCall(QString::number(lena))).succeeded());
        // Still 1: the second video press was turned away before it could ask for the camera
        // again.
        QCOMPARE(w.permissions.cameraRequests, 1);
        prompt.open();
        QVERIFY(w.waitForScreens(1));
        QCOMPARE(w.starts().size(), size_t(1));
        QVERIFY(w.closeScreen());
    }

    // Mend: an outgoing call whose screen could not open (an incoming call's screen opened
    // while the server set it up) is cancelled instead of ringing unseen.
    void outgoingStartedMeanwhileIsCancelled()
    {
        CallWorkspace w;
        QVERIFY(w.rig.startAndSettle());
        // The delayed reply leaves 500 ms in which the incoming call can ring and take the screen.
        // The starting flag is up all that time and must not keep the incoming screen from
        // opening.
        w.dev().setFault(QStringLiteral("chatCallStart"), DevServerFault::delay(500));
        w.outgoing().startAudioCall(QString::number(kenji));
        QVERIFY(w.fields().isStartingCall);
        const QString ringing = w.ring();
        w.pollInBackground();
        QVERIFY(w.waitForScreens(1));
        QCOMPARE(w.host.seeds.first().callId(), ringing);
        QVERIFY(QTest::qWaitFor([&] { return !w.fields().isStartingCall; }, VelmorTest::patienceMs));
        QVERIFY(QTest::qWaitFor([&] { return !w.dev().requestsFor(QStringLiteral("chatCallCancel")).empty(); }, VelmorTest::patienceMs));
        QCOMPARE(w.host.seeds.size(), 1);
        const Json started = LoopbackServer::bodyOf(w.starts().back());
        QVERIFY(started["to_user_id"] == Json(kenji));
        const Json cancelled = LoopbackServer::bodyOf(w.dev().requestsFor(QStringLiteral("chatCallCancel")).back());
        // The cancelled call must be the outgoing one. Its id is not known beforehand, so it is
        // checked by being different from the ringing call's, and then by its status on the
        // server.
        QVERIFY(cancelled["call_id"] != Json(ringing.toLongLong()));
        QCOMPARE(w.serverStatus(QString::number(cancelled["call_id"].get<qint64>())), QStringLiteral("canceled"));
        QVERIFY(w.closeScreen());
    }
};

// Supplies main(). The moc output is included after it because the Q_OBJECT class is declared in
// this source file and not in a header; without it the class's meta-object code would be missing
// at link time.
QTEST_MAIN(TstWorkspaceCalls)
#include "tst_workspace_calls.moc"
