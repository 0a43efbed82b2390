/*
 * Drives a ChatCallController through whole calls against a loopback server with scripted engines,
 * then checks the phase, the hang-ups sent, the engine's steps and the status the server holds. A
 * test that needs a controller builds a CallRig, which owns it, and moves the call on in one of
 * two ways: it fires engine events, or it changes the call's status in the server's store for the
 * status poll to pick up. Faults, gates and scripted failures have to be in place before the step
 * they are meant to hit. Replies and ticks arrive through the event loop, so results that land
 * later are waited for, while results due at once are compared directly. Functions ending in _data
 * supply the rows for the test of the same name.
 */
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/chat/chat_call_controller.h"
#include "core/chat/chat_call_media_session.h"
#include "core/diagnostic_console.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "dev_server_store.h"
#include "support/call_loopback_rig.h"
#include "translations/app_translations.h"
#include "support/patient_waits.h"

namespace {

using Phase = ChatCallPhase;
using Ms = std::chrono::milliseconds;

// A call against the loopback server, signed in as maya, over scripted engines.
struct CallRig : CallLoopbackRig {
    // The controller under test, null until make() has run. The rig owns it, so the references
    // handed out by make() and initialized() end with the rig, with a reset of this pointer, or
    // with a second make().
    std::unique_ptr<ChatCallController> call;

    // The order matters. dispose() comes first so that replies still under way find a controller
    // that no longer reacts, the requests are drained while that controller still exists, and then
    // it is destroyed. The base class is torn down after this body, so http, client and engines
    // are still there throughout. The pointer is null when a test made no controller or reset it
    // itself.
    ~CallRig()
    {
        if (call)
            call->dispose();
        waitForPendingRequests(http);
        call.reset();
    }

    // Makes the controller without starting it, so a test can attach a signal spy, close a gate or
    // press Answer before initialize() runs. A device left out is passed on as no value, which is
    // not the same input as the blank strings tried in setUpOrder.
    ChatCallController& make(const ChatCallSessionSeed& seed, const QString& viewer = QStringLiteral("1"),
                             std::optional<QString> camera = {}, std::optional<QString> speaker = {},
                             std::optional<QString> microphone = {})
    {
        call = newController(seed, viewer, camera, speaker, microphone);
        // Short intervals let several ticks pass in a fraction of a second. They are set before
        // initialize(), after which the status poll is running.
        call->setTimerIntervals(Ms(40), Ms(20));
        return *call;
    }
    // Made and set up as the call screen does when it opens.
    ChatCallController& initialized(const ChatCallSessionSeed& seed, const QString& viewer = QStringLiteral("1"),
                                    std::optional<QString> camera = {}, std::optional<QString> speaker = {},
                                    std::optional<QString> microphone = {})
    {
        // Runs initialize() to its end before returning. An outgoing call has its engine set up by
        // then, or has failed; an incoming one is still ringing without an engine, which comes
        // with answer().
        make(seed, viewer, camera, speaker, microphone);
        awaitTask(call->initialize());
        return *call;
    }
    // Runs the event loop until the phase is seen or the time is up, and returns false on a
    // timeout. The phase is sampled, so one that is entered and left between two samples goes
    // unnoticed; wait for phases that last.
    bool waitPhase(Phase phase, int ms = 3000)
    {
        return QTest::qWaitFor([&] { return call->phase() == phase; }, ms);
    }
    // An outgoing video call that the other side answered, whose engine is held and whose
    // join the engine confirmed.
    bool joinedOutgoing(bool video = true)
    {
        // The engine's join alone leaves the call in outgoingRinging. It is the status poll that
        // then finds "answered" and moves the call to connecting. The other party has not joined
        // yet, so tests that need an active call fire onUserJoined themselves.
        initialized(startOutgoing(video));
        // The controller's engine and the rig's are different questions: after a failed set-up the
        // controller holds none, while the rig can still hand out the scripted one for inspection.
        if (!call->engine())
            return false;
        engine()->fireJoinChannelSuccess();
        dev().setCallStatus(call->seed().callId(), QStringLiteral("answered"));
        return waitPhase(Phase::connecting) && call->joinedChannel();
    }
    // Reads the server's store directly instead of sending a request, so looking does not add to
    // the counts the tests compare. An id the store does not know gives an empty string.
    QString serverStatus(const QString& callId)
    {
        const DevCall* c = dev().store().call(callId.toLongLong());
        return c ? c->status : QString();
    }
};

// Copies a seed and blanks the app id, the channel name or both; the flags name what stays. The
// call id is untouched, so a hang-up for the altered seed still reaches the same call on the
// server.
ChatCallSessionSeed withoutEngineData(const ChatCallSessionSeed& seed, bool keepAppId, bool keepChannel)
{
    ChatCallSessionSeed::Fields f = seed.fields();
    if (!keepAppId)
        f.agoraAppId.clear();
    if (!keepChannel)
        f.channelName.clear();
    return ChatCallSessionSeed(f);
}

} // namespace

// Qt Test runs the private slots as tests, with initTestCase() before the others, and repeats a
// test for each row of its _data function. The class has no fields, so one row leaves no
// controller or server behind for the next.
class TstChatCallController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Drops the API log lines, which the refused requests below would otherwise add to the
        // test output.
        ApiLogger::setSink([](const QString&) {});
        // The tests compare error messages by their English text, so the locale has to be fixed
        // before the first of them runs.
        AppTranslations::setCurrentLocale(AppTranslations::english().locale);
    }

    // ---- Ending ----

    void endByPhaseAndDirection_data()
    {
        // The request column is the word before the colon in rig.client.hangUps, and serverStatus
        // is what the store must hold afterwards. Literals given to a QString column are stored as
        // QString, which is what QFETCH needs to read them back.
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<int>("reach");  // 0 ringing, 1 joined, 2 answered, 3 active, 4 failed
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("serverStatus");
        QTest::newRow("outgoing ringing") << false << 0 << "cancel" << "canceled";
        QTest::newRow("incoming ringing") << true << 0 << "decline" << "declined";
        // Mend: its own join leaves an unanswered call ringing, so End cancels it.
        QTest::newRow("outgoing joined, unanswered") << false << 1 << "cancel" << "canceled";
        QTest::newRow("outgoing answered") << false << 2 << "end" << "ended";
        // For an incoming call, answer() has already set the status to answered, so reach 2 takes
        // the same steps as reach 1 would.
        QTest::newRow("incoming answered") << true << 2 << "end" << "ended";
        QTest::newRow("outgoing active") << false << 3 << "end" << "ended";
        // Mend: a lost connection hangs up at once (the fitting request, once); End then
        // only ends the call here.
        QTest::newRow("incoming failed") << true << 4 << "end" << "ended";
        QTest::newRow("outgoing failed") << false << 4 << "cancel" << "canceled";
    }
    void endByPhaseAndDirection()
    {
        // The steps up to reach 3 build on each other. For an outgoing call, 3 means joined, then
        // answered, then a remote user. Reach 4 goes from joined straight to the lost connection,
        // so an outgoing call fails while the server still has it ringing, and the fitting request
        // is cancel, not end.
        QFETCH(bool, incoming);
        QFETCH(int, reach);
        QFETCH(QString, request);
        QFETCH(QString, serverStatus);
        CallRig rig;
        ChatCallController& call = rig.initialized(incoming ? rig.ringIncoming() : rig.startOutgoing());
        // An incoming call has no engine until it is answered, so this must come before the join
        // event below.
        if (incoming && reach >= 1)
            awaitTask(call.answer());
        if (reach >= 1) {
            // QVERIFY leaves the test when it fails, so the engine is not used when there is none.
            QVERIFY(rig.engine());
            rig.engine()->fireJoinChannelSuccess();
            // The local join moves neither direction on by itself: the incoming call is connecting
            // because it was answered, the outgoing one still rings.
            QCOMPARE(call.phase(), incoming ? Phase::connecting : Phase::outgoingRinging);
        }
        if (!incoming && (reach == 2 || reach == 3)) {
            rig.dev().setCallStatus(call.seed().callId(), QStringLiteral("answered"));
            QVERIFY(rig.waitPhase(Phase::connecting));
        }
        if (reach == 3) {
            // A remote user in the channel is what turns connecting into active.
            rig.engine()->fireUserJoined(77);
            QCOMPARE(call.phase(), Phase::active);
        }
        if (reach == 4) {
            // The failure sends its own hang-up. The list comparison after end() therefore also
            // shows that End does not add a second one.
            rig.engine()->fireConnectionStateChanged(Rtc::ConnectionStateType::connectionStateFailed,
                                                     Rtc::ConnectionChangedReasonType::connectionChangedLost);
            QCOMPARE(call.phase(), Phase::failed);
            QCOMPARE(call.errorMessage().value_or(QString()),
                     QStringLiteral("Call connection failed (ConnectionChangedReasonType.connectionChangedLost)."));
        }
        QVERIFY(awaitTask(call.end()).succeeded());
        // Comparing the whole list checks the kind of request, the call id and that there was
        // exactly one, for example "cancel:" followed by the id.
        QCOMPARE(rig.client.hangUps, QStringList{request + QLatin1Char(':') + call.seed().callId()});
        QCOMPARE(call.phase(), Phase::ended);
        QVERIFY(!call.engine());
        // Retried for a while, because a hang-up started by the failure event need not have
        // reached the server when end() returns.
        QTRY_COMPARE(rig.serverStatus(call.seed().callId()), serverStatus);
    }

    // Mend: a failed End, Decline or Cancel is sent again (a few times); after a lost answer the
    // call's status is asked, not sent blindly again; a call the server still holds open stays
    // on screen, saying so, and the next End tries again.
    void hangUpWhenTheServerFails_data()
    {
        // The requests column counts the hang-ups sent before the first decline() or end()
        // returns. The second try made further down comes after that count.
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("fault");  // 0 one 500, 1 every answer a 500, 2 handled, then dropped
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QString>("serverStatus");
        // The first request gets the 500 and the second goes through, hence 2 requests for a call
        // that ends normally.
        QTest::newRow("cancel: one 500") << false << "chatCallCancel" << 0 << 2 << true << "canceled";
        QTest::newRow("decline: one 500") << true << "chatCallDecline" << 0 << 2 << true << "declined";
        // The server cancels the call but the reply is lost. The status check that follows finds
        // the call over, so the count stays at 1.
        QTest::newRow("cancel: lost after handling") << false << "chatCallCancel" << 2 << 1 << true << "canceled";
        // Three requests is the controller's full number of tries. It has to agree with
        // ChatCallController::hangUpAttempts, which failureWhoseHangUpFailsKeepsTheScreen compares
        // against by name.
        QTest::newRow("cancel: every try fails") << false << "chatCallCancel" << 1 << 3 << false << "ringing";
        QTest::newRow("decline: every try fails") << true << "chatCallDecline" << 1 << 3 << false << "ringing";
    }
    void hangUpWhenTheServerFails()
    {
        QFETCH(bool, incoming);
        QFETCH(QString, endpoint);
        QFETCH(int, fault);
        QFETCH(int, requests);
        QFETCH(bool, ended);
        QFETCH(QString, serverStatus);
        CallRig rig;
        // The incoming controller is made but not initialized, since declining needs no set-up.
        // The outgoing one has been through set-up and holds an engine, which explains the
        // different release counts below.
        ChatCallController& call = incoming ? rig.make(rig.ringIncoming()) : rig.initialized(rig.startOutgoing());
        const QString callId = call.seed().callId();
        // The fault is tied to one endpoint and set after the call exists, so starting the call
        // and asking its status work as usual. A count of -1 keeps the fault in place until
        // clearFaults(); a count of 1 uses it up on the first request.
        rig.dev().setFault(endpoint, fault == 2 ? DevServerFault::answerThenDrop()
                                     : DevServerFault::httpStatus(500, {}, fault == 1 ? -1 : 1));
        // The task succeeds even when the server refused each try. The failure shows in
        // errorMessage() and in the unchanged phase, so callers must look there and not at the
        // task's result.
        QVERIFY(awaitTask(incoming ? call.decline() : call.end()).succeeded());
        QCOMPARE(rig.client.hangUps.size(), requests);
        QCOMPARE(rig.serverStatus(callId), serverStatus);
        if (ended) {
            QCOMPARE(call.phase(), Phase::ended);
            // One engine for the outgoing call. The declined call was not answered and had none to
            // release.
            QCOMPARE(rig.engines->released, incoming ? 0 : 1);
            return;
        }
        // Never closed as if done: the member is told, and may try again.
        QCOMPARE(call.phase(), incoming ? Phase::incomingRinging : Phase::outgoingRinging);
        QCOMPARE(call.errorMessage().value_or(QString()), QStringLiteral("The call could not be ended. Try again."));
        // This is what separates a call that merely looks finished from one the server has closed:
        // here the server still has it ringing.
        QVERIFY(!call.isOverForTheServer());
        rig.dev().clearFaults();
        // end() is used for both directions on the second try. For the incoming call it picks
        // decline by itself, because that call is still ringing.
        QVERIFY(awaitTask(call.end()).succeeded());
        QCOMPARE(call.phase(), Phase::ended);
        QCOMPARE(rig.serverStatus(callId), incoming ? QStringLiteral("declined") : QStringLiteral("canceled"));
    }

    // ---- The answer poll ----

    // Ringing, then answered with connection data: one engine, no second set-up, connecting.
    void responsePollSequence()
    {
        CallRig rig;
        // Made without being initialized, so that the spy below is attached before the first
        // change.
        ChatCallController& call = rig.make(rig.startOutgoing());
        QSignalSpy changes(&call, &ChatCallController::changed);
        awaitTask(call.initialize());
        QVERIFY(call.engine());
        QVERIFY(call.isPollingResponse());
        QCOMPARE(call.phase(), Phase::outgoingRinging);
        // Two checks that find the call still ringing must leave the phase and the seed's status
        // alone.
        QVERIFY(QTest::qWaitFor([&] { return rig.client.responseChecks >= 2; }, VelmorTest::patienceMs));
        QCOMPARE(call.phase(), Phase::outgoingRinging);
        QCOMPARE(call.seed().status(), ChatCallSignalStatus::ringing);

        QVERIFY(rig.dev().setCallStatus(call.seed().callId(), QStringLiteral("answered")));
        QVERIFY(rig.waitPhase(Phase::connecting));
        // Counted after connecting is reached. Two further checks then bring the answered status
        // again, connection data included, which is when a second set-up would start if the
        // controller did not notice the engine it already has.
        const int checks = rig.client.responseChecks;
        QVERIFY(QTest::qWaitFor([&] { return rig.client.responseChecks >= checks + 2; }, VelmorTest::patienceMs));
        QCOMPARE(rig.engines->created, 1);
        QCOMPARE(rig.engine()->countOf(QStringLiteral("joinChannel")), 1);
        QCOMPARE(call.seed().status(), ChatCallSignalStatus::answered);

        rig.engine()->fireJoinChannelSuccess();
        rig.engine()->fireUserJoined(3);
        QCOMPARE(call.phase(), Phase::active);
        // An answered reply while active keeps it active.
        QVERIFY(QTest::qWaitFor([&] { return rig.client.responseChecks >= checks + 4; }, VelmorTest::patienceMs));
        QCOMPARE(call.phase(), Phase::active);
        QVERIFY(changes.count() > 0);
    }

    // A refused join fails the call; a failed call asks the server nothing more.
    void joinRefusedFailsAndPollsNoMore()
    {
        CallRig rig;
        // The call is started first and the failure scripted next, before the controller's set-up
        // reaches joinChannel.
        const ChatCallSessionSeed started = rig.startOutgoing();
        rig.engines->fail(QStringLiteral("joinChannel"), QStringLiteral("Join refused."));
        ChatCallController& call = rig.initialized(started);
        QCOMPARE(call.phase(), Phase::failed);
        QCOMPARE(call.errorMessage().value_or(QString()), QStringLiteral("Join refused."));
        // The engine had been created and taken through its earlier steps by the time the join was
        // refused, so it must be handed back.
        QCOMPARE(rig.engines->released, 1);
        // A failed call polls no more.
        const int checks = rig.client.responseChecks;
        // 200 ms spans at least five ticks at either of the rig's intervals (200 / 40 = 5), enough
        // for a poll that was still running to show.
        QTest::qWait(200);
        QCOMPARE(rig.client.responseChecks, checks);
    }

    void finalStatusesEndTheCall_data()
    {
        // An empty error in a row means that no message is expected; the test turns a missing
        // message into an empty string before comparing. The failed status is the one row that
        // ends in Phase::failed and carries a text.
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("error");
        QTest::newRow("declined") << "declined" << int(Phase::ended) << "";
        QTest::newRow("missed") << "missed" << int(Phase::ended) << "";
        QTest::newRow("canceled") << "canceled" << int(Phase::ended) << "";
        QTest::newRow("ended") << "ended" << int(Phase::ended) << "";
        QTest::newRow("timeout") << "timeout" << int(Phase::ended) << "";
        QTest::newRow("failed") << "failed" << int(Phase::failed) << "The call could not be completed.";
    }
    void finalStatusesEndTheCall()
    {
        QFETCH(QString, status);
        QFETCH(int, phase);
        QFETCH(QString, error);
        CallRig rig;
        ChatCallController& call = rig.initialized(rig.startOutgoing());
        const QString callId = call.seed().callId();
        // Scripts the reply to the status check, with just the call id and a status, instead of
        // changing the server's store. What the reply leaves out is taken from the controller's
        // own seed, as mergeSeeds() below shows.
        rig.client.response = [&] {
            return std::optional(ChatCallSessionSeed::fromJson(
                Json{{"call_id", callId.toStdString()}, {"status", status.toStdString()}}, ChatCallDirection::outgoing));
        };
        QVERIFY(rig.waitPhase(Phase(phase)));
        QCOMPARE(call.errorMessage().value_or(QString()), error);
        // The status came from the server's side, so the call is over there already and no hang-up
        // is due, not even for the failed status.
        QCOMPARE(rig.client.hangUps, QStringList());
        if (Phase(phase) == Phase::ended) {
            QVERIFY(!call.engine());
            QCOMPARE(rig.engines->released, 1);
        }
    }

    // Mend: a tick that finds the previous one still waiting asks nothing.
    void responseTickSkippedWhileOneRuns()
    {
        CallRig rig;
        Gate gate;
        // Set before initialize(), so the very first check already waits at the gate.
        rig.client.responseGate = &gate;
        ChatCallController& call = rig.initialized(rig.startOutgoing());
        QVERIFY(QTest::qWaitFor([&] { return rig.client.responseChecks == 1; }, VelmorTest::patienceMs));
        // At 40 ms a tick, 300 ms holds about seven. Without the skip, the count would rise with
        // them.
        QTest::qWait(300);  // several intervals
        QCOMPARE(rig.client.responseChecks, 1);
        // Cleared before the gate opens, so later checks do not stop at it; the waiting one is let
        // go by open(). The count reaching 3 then shows that a skipped tick does not end the
        // polling.
        rig.client.responseGate = nullptr;
        gate.open();
        QVERIFY(QTest::qWaitFor([&] { return rig.client.responseChecks >= 3; }, VelmorTest::patienceMs));
    }

    // Mend: a set-up asked for while one runs starts nothing, and the answer that lands
    // meanwhile does not start a second engine either.
    void noSecondSetUpWhileOneRuns()
    {
        CallRig rig;
        // Stops the set-up inside the engine's first step: the engine exists, but the controller's
        // set-up cannot finish until held.open().
        Gate& held = rig.engines->hold(QStringLiteral("initialize"));
        const ChatCallSessionSeed started = rig.startOutgoing();
        ChatCallController& call = rig.make(started);
        // Not awaited, since it cannot finish while the gate is closed. The coroutine runs on
        // without its handle.
        call.initialize();
        QVERIFY(QTest::qWaitFor([&] { return rig.engines->created == 1; }, VelmorTest::patienceMs));
        // This one can be awaited: the second call returns at once because a set-up is already
        // running. If it waited for the first, the test would hang here.
        QVERIFY(awaitTask(call.initialize()).succeeded());
        QVERIFY(call.isPollingResponse());
        // The answer arrives while the engine is still held. The phase moves to connecting all the
        // same, so polling does not depend on the set-up being finished.
        rig.dev().setCallStatus(started.callId(), QStringLiteral("answered"));
        QVERIFY(rig.waitPhase(Phase::connecting));
        QVERIFY(QTest::qWaitFor([&] { return rig.client.responseChecks >= 3; }, VelmorTest::patienceMs));
        QCOMPARE(rig.engines->created, 1);
        held.open();
        QVERIFY(QTest::qWaitFor([&] { return call.engine() != nullptr; }, VelmorTest::patienceMs));
        // Gives a second set-up time to appear before the counts are compared; without the wait, a
        // late one would go unnoticed.
        QTest::qWait(150);
        QCOMPARE(rig.engines->created, 1);
        QCOMPARE(rig.engine()->countOf(QStringLiteral("joinChannel")), 1);
    }

    // Mend: a failed call-settings request fails the call and cancels it on the server.
    void settingsFailureFailsAndCancels()
    {
        CallRig rig;
        // The settings are requested because the seed below has no app id. With an app id in the
        // seed this failure would not be reached, as the "no channel" row of missingEngineData
        // shows with its 0 requests.
        rig.client.settingsFailure = QStringLiteral("Call settings are not available.");
        ChatCallController& call = rig.make(withoutEngineData(rig.startOutgoing(), false, true));
        QVERIFY(awaitTask(call.initialize()).succeeded());
        QCOMPARE(call.phase(), Phase::failed);
        QCOMPARE(call.errorMessage().value_or(QString()), QStringLiteral("Call settings are not available."));
        QCOMPARE(rig.client.hangUps, QStringList{QStringLiteral("cancel:") + call.seed().callId()});
        // Compared without retrying: initialize() does not finish before the cancel it caused has
        // reached the server.
        QCOMPARE(rig.serverStatus(call.seed().callId()), QStringLiteral("canceled"));
        // The screen may close although the phase is failed, because the server has accepted the
        // cancel. The next test has the same failure without that acceptance.
        QVERIFY(call.mayCloseScreen());
        QCOMPARE(rig.engines->created, 0);
        QVERIFY(!call.isPollingResponse());
    }

    // A failure's own hang-up that cannot reach the server keeps the screen: the member is
    // told the call is not ended, and End tries again.
    void failureWhoseHangUpFailsKeepsTheScreen()
    {
        CallRig rig;
        rig.client.settingsFailure = QStringLiteral("Call settings are not available.");
        // The cancel endpoint fails until clearFaults(), so the hang-up sent by the failure uses
        // up its tries.
        rig.dev().setFault(QStringLiteral("chatCallCancel"), DevServerFault::httpStatus(500, {}, -1));
        ChatCallController& call = rig.make(withoutEngineData(rig.startOutgoing(), false, true));
        QVERIFY(awaitTask(call.initialize()).succeeded());
        QCOMPARE(call.phase(), Phase::failed);
        QCOMPARE(rig.client.hangUps.size(), ChatCallController::hangUpAttempts);
        QCOMPARE(rig.serverStatus(call.seed().callId()), QStringLiteral("ringing"));
        QVERIFY(!call.mayCloseScreen());
        QVERIFY(!call.isOverForTheServer());
        // The message about the hang-up takes the place of the settings text: what the member can
        // still act on is the call that is open on the server.
        QCOMPARE(call.errorMessage().value_or(QString()), QStringLiteral("The call could not be ended. Try again."));
        rig.dev().clearFaults();
        // In endByPhaseAndDirection, End on a failed call sends nothing, because the failure's
        // hang-up got through. Here it did not, so End sends the cancel again and this time closes
        // the call.
        QVERIFY(awaitTask(call.end()).succeeded());
        QCOMPARE(call.phase(), Phase::ended);
        QVERIFY(call.mayCloseScreen());
        QCOMPARE(rig.serverStatus(call.seed().callId()), QStringLiteral("canceled"));
    }

    // ---- Set-up ----

    void setUpOrder_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<QStringList>("devices");  // camera, speaker, microphone
        QTest::addColumn<QStringList>("expected");
        // The devices are listed as camera, speaker, microphone but applied as microphone,
        // speaker, camera. The handler is registered before joinChannel, so no event of the join
        // can be missed.
        QTest::newRow("video with devices")
            << true << QStringList{"cam-2", " spk-1 ", "mic-3"}
            << QStringList{"initialize", "setRecordingDevice", "setPlaybackDevice", "setVideoDevice",
                           "registerEventHandler", "setClientRole", "enableVideo", "startPreview", "joinChannel"};
        // Blank, empty and tab-only ids count as no choice: none of the three device steps is
        // called. An audio call turns video off explicitly and starts no preview.
        QTest::newRow("audio, blank devices")
            << false << QStringList{"  ", "", "\t"}
            << QStringList{"initialize", "registerEventHandler", "setClientRole", "disableVideo", "joinChannel"};
    }
    void setUpOrder()
    {
        QFETCH(bool, video);
        QFETCH(QStringList, devices);
        QFETCH(QStringList, expected);
        CallRig rig;
        const ChatCallSessionSeed seed = rig.startOutgoing(video);
        ChatCallController& call = rig.initialized(seed, QStringLiteral("1"), devices[0], devices[1], devices[2]);
        QCOMPARE(rig.engine()->callNames(), expected);
        QCOMPARE(rig.engine()->argsOf(QStringLiteral("initialize")),
                 (QStringList{seed.agoraAppId(), "ChannelProfileType.channelProfileCommunication"}));
        QCOMPARE(rig.engine()->argsOf(QStringLiteral("setClientRole")),
                 QStringList{"ClientRoleType.clientRoleBroadcaster"});
        const QStringList join = rig.engine()->argsOf(QStringLiteral("joinChannel"));
        // joinChannel takes the token first and the channel second; the third argument, the uid,
        // is covered by localUid.
        QCOMPARE(join.mid(0, 2), (QStringList{seed.rtcToken(), seed.channelName()}));
        // The options are compared with the session's own joinOptions(), so a change there is
        // followed here. The publishCameraTrack check that comes next states the rule on its own:
        // camera for video calls, none for audio.
        QCOMPARE(rig.engine()->mediaOptions.first(), ChatCallMediaSession::joinOptions(video));
        QCOMPARE(rig.engine()->mediaOptions.first().publishCameraTrack, video);
        if (video) {
            // The id was given as " spk-1 " and reaches the engine trimmed.
            QCOMPARE(rig.engine()->argsOf(QStringLiteral("setPlaybackDevice")), QStringList{"spk-1"});
            QCOMPARE(rig.engine()->argsOf(QStringLiteral("startPreview")),
                     QStringList{"VideoSourceType.videoSourceCameraPrimary"});
        }
        QVERIFY(call.engine());
        // A finished set-up means that the join was asked for. joinedChannel() turns true with the
        // engine's join event, which this test does not fire.
        QVERIFY(!call.joinedChannel());
    }

    void localUid_data()
    {
        QTest::addColumn<std::optional<qint64>>("seedUid");
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("uid");
        // The uid in the call's record wins over the member's id: 42 is used although the viewer
        // is 15. Without one, the viewer's id is trimmed and parsed, and text that is not a
        // number, or no id, gives 0, with which Agora assigns a uid itself.
        QTest::newRow("from the record") << std::optional<qint64>(42) << "15" << "42";
        QTest::newRow("the member's id") << std::optional<qint64>() << " 15 " << "15";
        QTest::newRow("not numeric") << std::optional<qint64>() << "maya" << "0";
        QTest::newRow("unknown") << std::optional<qint64>() << "" << "0";
    }
    void localUid()
    {
        QFETCH(std::optional<qint64>, seedUid);
        QFETCH(QString, viewer);
        QFETCH(QString, uid);
        CallRig rig;
        // The seed's fields are copied and edited, then wrapped in a new seed, so the record on
        // the server stays as it was.
        ChatCallSessionSeed::Fields f = rig.startOutgoing().fields();
        f.localAgoraUid = seedUid;
        f.rtcToken.clear();  // a blank token still joins
        rig.initialized(ChatCallSessionSeed(f), viewer);
        QCOMPARE(rig.engine()->argsOf(QStringLiteral("joinChannel")).value(2), uid);
        QCOMPARE(rig.engine()->argsOf(QStringLiteral("joinChannel")).value(0), QString());
    }

    void missingEngineData_data()
    {
        QTest::addColumn<bool>("keepAppId");
        QTest::addColumn<bool>("settingsGiveAppId");
        QTest::addColumn<bool>("keepChannel");
        QTest::addColumn<int>("settingsRequests");
        QTest::addColumn<bool>("joins");
        // The app id can be fetched from the call settings, so its absence costs one request. A
        // missing channel name cannot be filled that way, so the last row fails without asking.
        QTest::newRow("app id from the settings") << false << true << true << 1 << true;
        QTest::newRow("no app id anywhere") << false << false << true << 1 << false;
        QTest::newRow("no channel") << true << true << false << 0 << false;
    }
    void missingEngineData()
    {
        QFETCH(bool, keepAppId);
        QFETCH(bool, settingsGiveAppId);
        QFETCH(bool, keepChannel);
        QFETCH(int, settingsRequests);
        QFETCH(bool, joins);
        CallRig rig;
        // Blanks the app id in the server's settings before the controller is made. The settings
        // request itself still succeeds and simply brings nothing usable.
        if (!settingsGiveAppId)
            rig.dev().store().settings["agoraAppId"] = "";
        ChatCallController& call = rig.initialized(withoutEngineData(rig.startOutgoing(), keepAppId, keepChannel));
        QCOMPARE(rig.client.settingsRequests, settingsRequests);
        if (joins) {
            QVERIFY(call.engine());
            // The app id from the settings is kept in the controller's seed, not just handed to
            // the engine.
            QCOMPARE(call.seed().agoraAppId(), QStringLiteral("velmor-demo-rtc"));
            QCOMPARE(call.phase(), Phase::outgoingRinging);
        } else {
            QCOMPARE(call.phase(), Phase::failed);
            QCOMPARE(call.errorMessage().value_or(QString()),
                     QStringLiteral("The call server did not return enough Agora connection data."));
            // The connection data is checked before an engine is made, so there is nothing to
            // release on this path.
            QCOMPARE(rig.engines->created, 0);
        }
    }

    // A step that fails releases that engine once and fails the call with the step's text.
    void failureMidSetUpReleasesOnce()
    {
        CallRig rig;
        rig.engines->fail(QStringLiteral("setClientRole"), QStringLiteral("Role refused."));
        ChatCallController& call = rig.initialized(rig.startOutgoing());
        QCOMPARE(call.phase(), Phase::failed);
        QCOMPARE(call.errorMessage().value_or(QString()), QStringLiteral("Role refused."));
        QVERIFY(!call.engine());
        // The failure comes after registerEventHandler but before the join, and the engine goes
        // straight to release, without leaveChannel or unregisterEventHandler. The rig can still
        // list the calls although the controller has let go of the engine.
        QCOMPARE(rig.engine()->callNames(),
                 (QStringList{"initialize", "registerEventHandler", "setClientRole", "release"}));
        QCOMPARE(rig.engines->created, 1);
        QCOMPARE(rig.engines->releaseCalls, 1);
        // Disposing after a failed set-up must find no engine left; a second release would raise
        // the count to 2.
        call.dispose();
        QCOMPARE(rig.engines->releaseCalls, 1);
    }

    // ---- Incoming calls ----

    // Answering sets the engine up and keeps watching the call's status.
    void answerSetsUp()
    {
        CallRig rig;
        ChatCallController& call = rig.make(rig.ringIncoming(true));
        QSignalSpy changes(&call, &ChatCallController::changed);
        awaitTask(call.initialize());
        // Initializing an incoming call notifies once and makes no engine. The member has not
        // agreed to the call yet, so nothing may open a device.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(call.phase(), Phase::incomingRinging);
        QCOMPARE(rig.engines->created, 0);
        QVERIFY(awaitTask(call.answer()).succeeded());
        QCOMPARE(rig.client.answers, 1);
        QCOMPARE(call.phase(), Phase::connecting);
        QCOMPARE(call.seed().status(), ChatCallSignalStatus::answered);
        QVERIFY(call.engine());
        // Polling goes on after the answer, since that is how this side learns from the server
        // that the caller has hung up.
        QVERIFY(call.isPollingResponse());
        QCOMPARE(rig.serverStatus(call.seed().callId()), QStringLiteral("answered"));
    }

    // Mend: an incoming call watches its status while it rings and once answered, and ends
    // at the first check after the server says it is over, telling the server nothing; while
    // it rings, a check never sets up an engine.
    void incomingEndsWhenTheServerSaysSo_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("status");
        QTest::newRow("caller gives up while it rings") << false << "canceled";
        QTest::newRow("missed while it rings") << false << "missed";
        QTest::newRow("caller hangs up after the answer") << true << "ended";
    }
    void incomingEndsWhenTheServerSaysSo()
    {
        QFETCH(bool, answered);
        QFETCH(QString, status);
        CallRig rig;
        ChatCallController& call = rig.initialized(rig.ringIncoming(true));
        if (answered) {
            // Answer and local join without a remote user: the phase is connecting. The other rows
            // stay in incomingRinging with no engine.
            awaitTask(call.answer());
            QVERIFY(call.engine());
            rig.engine()->fireJoinChannelSuccess();
        }
        const Phase before = call.phase();
        // Two checks that report the unchanged status must not move the phase or set up an engine
        // before the test changes anything.
        QVERIFY(QTest::qWaitFor([&] { return rig.client.responseChecks >= 2; }, VelmorTest::patienceMs));
        QCOMPARE(call.phase(), before);
        QCOMPARE(rig.engines->created, answered ? 1 : 0);
        QVERIFY(rig.dev().setCallStatus(call.seed().callId(), status));
        // Counted after the status has changed. The bound of two further checks leaves room for
        // one that was already under way with the old status, plus the one that brings the new
        // status and ends the call.
        const int checks = rig.client.responseChecks;
        QVERIFY(rig.waitPhase(Phase::ended));
        QVERIFY(rig.client.responseChecks <= checks + 2);
        QCOMPARE(rig.client.hangUps, QStringList());
        QVERIFY(!call.engine());
        QCOMPARE(rig.engines->released, answered ? 1 : 0);
        QVERIFY(!call.isPollingResponse());
        // Answer pressed while the screen closes changes nothing.
        QVERIFY(awaitTask(call.answer()).succeeded());
        QCOMPARE(call.phase(), Phase::ended);
        // Answer on an ended call sends no request, so the count stays at what it was before: 1
        // for the answered row, 0 for the others.
        QCOMPARE(rig.client.answers, answered ? 1 : 0);
    }

    // Mend: every failure tells the server once, with the request that fits how far the call
    // got, so the other side stops ringing or leaves the call; End afterwards asks nothing more.
    void everyFailureHangsUpOnce_data()
    {
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("serverStatus");
        QTest::newRow("outgoing: join refused") << false << "join" << "cancel" << "canceled";
        QTest::newRow("outgoing: no channel") << false << "data" << "cancel" << "canceled";
        QTest::newRow("outgoing: engine step") << false << "step" << "cancel" << "canceled";
        QTest::newRow("outgoing: settings request") << false << "settings" << "cancel" << "canceled";
        // A refused Answer leaves the call ringing, so decline fits. In the incoming rows below,
        // the answer was accepted before the failure, so the call has to be ended instead.
        QTest::newRow("incoming: answer refused") << true << "answer" << "decline" << "declined";
        QTest::newRow("incoming: join refused") << true << "join" << "end" << "ended";
        QTest::newRow("incoming: no channel") << true << "data" << "end" << "ended";
        QTest::newRow("incoming: connection lost") << true << "lost" << "end" << "ended";
    }
    void everyFailureHangsUpOnce()
    {
        QFETCH(bool, incoming);
        QFETCH(QString, failure);
        QFETCH(QString, request);
        QFETCH(QString, serverStatus);
        CallRig rig;
        if (failure == QLatin1String("join"))
            rig.engines->fail(QStringLiteral("joinChannel"), QStringLiteral("Join refused."));
        if (failure == QLatin1String("step"))
            rig.engines->fail(QStringLiteral("setClientRole"), QStringLiteral("Role refused."));
        if (failure == QLatin1String("settings"))
            rig.client.settingsFailure = QStringLiteral("Call settings are not available.");
        if (failure == QLatin1String("answer"))
            rig.dev().setFault(QStringLiteral("chatCallAnswer"), DevServerFault::httpStatus(500));
        // The scripted failures above are in place before this seed is turned into a controller,
        // because initialized() runs the whole set-up of an outgoing call.
        ChatCallSessionSeed seed = incoming ? rig.ringIncoming() : rig.startOutgoing();
        const QString callId = seed.callId();
        // Keeps the app id and drops the channel, so the failure comes from the missing connection
        // data and not from the settings request.
        if (failure == QLatin1String("data"))
            seed = withoutEngineData(seed, true, false);
        if (failure == QLatin1String("settings"))
            seed = withoutEngineData(seed, false, true);
        // The server's reply to Answer would bring the channel name back when it is merged into
        // the seed, and the call would not fail. This makes the reply lack it as well.
        if (failure == QLatin1String("data") && incoming)
            rig.client.answerRecord = [&seed] { return seed; };
        ChatCallController& call = rig.initialized(seed);
        // For an outgoing call the failure has happened inside initialized() already, except that
        // no outgoing row uses "lost". An incoming call gets as far as failing through Answer.
        if (incoming)
            awaitTask(call.answer());
        if (failure == QLatin1String("lost")) {
            QVERIFY(rig.engine());
            // Here the state is disconnected, with the reason lost. endByPhaseAndDirection uses
            // the failed state with the same reason; both fail the call.
            rig.engine()->fireConnectionStateChanged(Rtc::ConnectionStateType::connectionStateDisconnected,
                                                     Rtc::ConnectionChangedReasonType::connectionChangedLost);
        }
        QCOMPARE(call.phase(), Phase::failed);
        // End after the failure must add nothing to the list; the one entry compared below is the
        // failure's own.
        QVERIFY(awaitTask(call.end()).succeeded());
        QCOMPARE(rig.client.hangUps, QStringList{request + QLatin1Char(':') + callId});
        QTRY_COMPARE(rig.serverStatus(callId), serverStatus);
    }

    // Mend: End while the engine is being set up stops the set-up at its next step (no
    // preview, no join) and the status poll is not started again.
    void endDuringSetUp_data()
    {
        QTest::addColumn<bool>("incoming");
        QTest::newRow("outgoing") << false;
        QTest::newRow("incoming, answered") << true;
    }
    void endDuringSetUp()
    {
        QFETCH(bool, incoming);
        CallRig rig;
        // Holds the set-up at the engine's first step, so End arrives while an engine exists but
        // is not ready.
        Gate& held = rig.engines->hold(QStringLiteral("initialize"));
        ChatCallController& call = rig.make(incoming ? rig.ringIncoming() : rig.startOutgoing());
        const QString callId = call.seed().callId();
        // Must outlive the coroutine below, which writes to it through a reference; that is why
        // the test waits for it after opening the gate.
        bool setUpDone = false;
        // The lambda takes its data as parameters and captures nothing. Parameters live in the
        // coroutine's frame, while captures would belong to the temporary lambda object, which is
        // gone after this statement although the coroutine is still waiting at the gate.
        [](ChatCallController& c, bool in, bool& done) -> QCoro::Task<void> {
            co_await c.initialize();
            if (in)
                co_await c.answer();
            done = true;
        }(call, incoming, setUpDone);
        QVERIFY(QTest::qWaitFor([&] { return rig.engines->created == 1; }, VelmorTest::patienceMs));
        // End must finish without waiting for the set-up, which is still stuck at the gate.
        QVERIFY(awaitTask(call.end()).succeeded());
        // The incoming call was answered before its set-up began, so it is ended; the outgoing one
        // still rings and is cancelled.
        QCOMPARE(rig.client.hangUps, QStringList{(incoming ? QStringLiteral("end:") : QStringLiteral("cancel:")) + callId});
        held.open();
        QVERIFY(QTest::qWaitFor([&] { return setUpDone; }, VelmorTest::patienceMs));
        QVERIFY(QTest::qWaitFor([&] { return rig.engine()->released; }, VelmorTest::patienceMs));
        // No step of the set-up follows initialize. There is no unregisterEventHandler either,
        // because the set-up was stopped before a handler was registered.
        QCOMPARE(rig.engine()->callNames(), (QStringList{"initialize", "leaveChannel", "release"}));
        QCOMPARE(call.phase(), Phase::ended);
        QVERIFY(!call.engine());
        QVERIFY(!call.isPollingResponse());
        // The set-up has returned by now. A poll started again at its end would add checks within
        // these 150 ms, which cover at least three ticks.
        const int checks = rig.client.responseChecks;
        QTest::qWait(150);
        QCOMPARE(rig.client.responseChecks, checks);
    }

    // The refusal is scripted in the client and Answer is pressed without initialize(). The text
    // of the refusal becomes the call's message, and no engine is made because the answer comes
    // before the set-up.
    void answerFailureFails()
    {
        CallRig rig;
        rig.client.answerFailure = QStringLiteral("This call is no longer ringing.");
        ChatCallController& call = rig.make(rig.ringIncoming());
        awaitTask(call.answer());
        QCOMPARE(call.phase(), Phase::failed);
        QCOMPARE(call.errorMessage().value_or(QString()), QStringLiteral("This call is no longer ringing."));
        QCOMPARE(rig.engines->created, 0);
    }

    // Mend: an Answer that fails asks the call's status once. The caller gave up just before
    // (refused with 409): the call ends as the status poll would end it, with nothing sent and
    // no "Call failed". Taken by the server before its answer was lost: the call goes on, and
    // no Decline follows. Refused while it still rings: it fails and is declined, as before.
    void answerThatFails_data()
    {
        // The hangUps column holds the kind of request without the call id, since the id is not
        // known until the test has made the call.
        QTest::addColumn<int>("how");  // 0 caller gave up, 1 lost after handling, 2 a 500
        QTest::addColumn<int>("phase");
        QTest::addColumn<QStringList>("hangUps");
        QTest::addColumn<QString>("serverStatus");
        QTest::newRow("the caller gave up") << 0 << int(Phase::ended) << QStringList() << "canceled";
        QTest::newRow("lost after the server took it") << 1 << int(Phase::connecting) << QStringList() << "answered";
        QTest::newRow("refused while ringing") << 2 << int(Phase::failed) << QStringList{"decline"} << "declined";
    }
    void answerThatFails()
    {
        QFETCH(int, how);
        QFETCH(int, phase);
        QFETCH(QStringList, hangUps);
        QFETCH(QString, serverStatus);
        CallRig rig;
        ChatCallController& call = rig.make(rig.ringIncoming());
        const QString callId = call.seed().callId();
        // The caller's cancel is written to the store after the controller was made. initialize()
        // is skipped, so the controller still believes the call is ringing and meets the cancel
        // through its own Answer.
        if (how == 0)
            QVERIFY(rig.dev().setCallStatus(callId, QStringLiteral("canceled")));
        else
            rig.dev().setFault(QStringLiteral("chatCallAnswer"),
                               how == 1 ? DevServerFault::answerThenDrop() : DevServerFault::httpStatus(500));
        awaitTask(call.answer());
        QCOMPARE(int(call.phase()), phase);
        QStringList sent;
        // Cuts each entry at the colon, so "decline:" plus an id becomes "decline" and can be
        // compared with the row.
        for (const QString& request : rig.client.hangUps)
            sent << request.section(QLatin1Char(':'), 0, 0);
        QCOMPARE(sent, hangUps);
        QTRY_COMPARE(rig.serverStatus(callId), serverStatus);
        // Ended without a message: a caller who gave up is a normal end of the call.
        if (how == 0)
            QVERIFY(!call.errorMessage());
        // The status check found the call answered, so the set-up ran as after a normal answer,
        // with one engine.
        if (how == 1)
            QCOMPARE(rig.engines->created, 1);
    }

    // Answer belongs to incoming calls. On an outgoing one it sends no request and leaves the
    // phase alone, so a stray press cannot mark the member's own call as answered.
    void answerOnOutgoingDoesNothing()
    {
        CallRig rig;
        ChatCallController& call = rig.make(rig.startOutgoing());
        awaitTask(call.answer());
        QCOMPARE(rig.client.answers, 0);
        QCOMPARE(call.phase(), Phase::outgoingRinging);
    }

    // ---- Engine events ----

    // The other side leaving ends the call here without telling the server, in teardown order;
    // a failing leave still unregisters and releases.
    void remoteLeaveEndsLocally_data()
    {
        // The teardown column lists the engine steps from the moment the other side leaves.
        // Sharing adds one step in front, so the capture stops while the channel is still held.
        QTest::addColumn<bool>("sharing");
        QTest::addColumn<bool>("leaveFails");
        QTest::addColumn<QStringList>("teardown");
        QTest::newRow("plain") << false << false
                               << QStringList{"leaveChannel", "unregisterEventHandler", "release"};
        QTest::newRow("while sharing")
            << true << false
            << QStringList{"stopScreenCaptureBySourceType", "leaveChannel", "unregisterEventHandler", "release"};
        QTest::newRow("failing leave") << false << true
                                       << QStringList{"leaveChannel", "unregisterEventHandler", "release"};
    }
    void remoteLeaveEndsLocally()
    {
        QFETCH(bool, sharing);
        QFETCH(bool, leaveFails);
        QFETCH(QStringList, teardown);
        CallRig rig;
        QVERIFY(rig.joinedOutgoing());
        ChatCallController& call = *rig.call;
        rig.engine()->fireUserJoined(3);
        if (sharing) {
            awaitTask(call.startScreenShare(screenSource(1, QString(), false)));
            QVERIFY(call.isScreenSharing());
        }
        // Set after the join, so that it hits the leave of the teardown. The expected list is the
        // same as in the plain row: the failed step is recorded and the rest still run.
        if (leaveFails)
            rig.engines->fail(QStringLiteral("leaveChannel"));
        // Kept in a local because the controller drops its engine when the call ends. The scripted
        // engine can still be read after its release.
        ScriptedRtcEngine* engine = rig.engine();
        // Marks how many calls the set-up and sharing have made; mid(before) later cuts them off
        // and leaves the teardown.
        const int before = int(engine->calls.size());
        rig.client.hangUps.clear();
        engine->fireUserOffline(3, Rtc::UserOfflineReasonType::userOfflineQuit);
        // The phase and the remote flag change inside the event itself, so they are compared
        // without waiting. The engine's teardown takes longer and is waited for below.
        QCOMPARE(call.phase(), Phase::ended);
        QVERIFY(!call.remoteJoined());
        QVERIFY(QTest::qWaitFor([&] { return engine->released; }, VelmorTest::patienceMs));
        QCOMPARE(engine->callNames().mid(before), teardown);
        QCOMPARE(rig.engines->releaseCalls, 1);
        QVERIFY(!call.isScreenSharing());
        QCOMPARE(rig.client.hangUps, QStringList());
        QCOMPARE(rig.console.filter(QStringLiteral("Remote user left")),
                 QStringList{"[CALL][AGORA] Remote user left: uid=3, reason=UserOfflineReasonType.userOfflineQuit"});
    }

    // Someone else leaving still ends the call and leaves the other party's flag alone.
    void otherUserLeaving()
    {
        CallRig rig;
        QVERIFY(rig.joinedOutgoing());
        rig.engine()->fireUserJoined(3);
        // Uid 99 did not join in this test. Its leaving ends the call as any remote leave does,
        // but remoteJoined() refers to uid 3, who has not left.
        rig.engine()->fireUserOffline(99);
        QCOMPARE(rig.call->phase(), Phase::ended);
        QVERIFY(rig.call->remoteJoined());
    }

    // A second join of the other party restarts the ticker; the count goes on.
    void secondRemoteJoinContinuesTheDuration()
    {
        CallRig rig;
        QVERIFY(rig.joinedOutgoing());
        rig.engine()->fireUserJoined(3);
        QVERIFY(QTest::qWaitFor([&] { return rig.call->callDuration() >= std::chrono::seconds(3); }, VelmorTest::patienceMs));
        rig.engine()->fireUserOffline(5);  // another uid: ends the call and stops the ticker
        const auto stopped = rig.call->callDuration();
        // Time for several ticks; a ticker still running would move the duration on.
        QTest::qWait(100);
        QCOMPARE(rig.call->callDuration(), stopped);

        // The first call has ended and cannot be joined again, so the rejoin is tried on a fresh
        // rig.
        CallRig again;
        QVERIFY(again.joinedOutgoing());
        again.engine()->fireUserJoined(3);
        QVERIFY(QTest::qWaitFor([&] { return again.call->callDuration() >= std::chrono::seconds(3); }, VelmorTest::patienceMs));
        // The same uid joins again while the call is active. With a restart from zero the check
        // below would fail. If the count stands at 3 here, it must reach 5 to pass the last wait,
        // which also shows that the ticker still runs.
        again.engine()->fireUserJoined(3);
        const auto atRejoin = again.call->callDuration();
        QVERIFY(atRejoin >= std::chrono::seconds(3));
        QVERIFY(QTest::qWaitFor([&] { return again.call->callDuration() >= atRejoin + std::chrono::seconds(2); }, VelmorTest::patienceMs));
        QCOMPARE(again.call->phase(), Phase::active);
    }

    void eventConsoleLines()
    {
        CallRig rig;
        QVERIFY(rig.joinedOutgoing());
        ScriptedRtcEngine* engine = rig.engine();
        // The first expected line comes from the join event fired inside joinedOutgoing(), so it
        // needs this call's channel name.
        const QString channel = rig.call->seed().channelName();
        engine->fireUserJoined(3);
        engine->fireCameraReady();
        engine->fireLocalVideoStateChanged(Rtc::VideoSourceType::videoSourceCameraPrimary,
                                           Rtc::LocalVideoStreamState::localVideoStreamStateCapturing,
                                           Rtc::LocalVideoStreamReason::localVideoStreamReasonOk);
        engine->fireVideoDeviceStateChanged(QStringLiteral("cam-1"), Rtc::MediaDeviceType::videoCaptureDevice,
                                            Rtc::MediaDeviceStateType::mediaDeviceStateActive);
        engine->fireError(Rtc::ErrorCodeType::errTokenExpired, QStringLiteral("Token expired"));
        engine->fireConnectionStateChanged(Rtc::ConnectionStateType::connectionStateReconnecting,
                                           Rtc::ConnectionChangedReasonType::connectionChangedInterrupted);
        // The whole console is compared, so an extra line or a different order fails too. Enum
        // values are written as type name, dot, value name.
        QCOMPARE(rig.console,
                 (QStringList{
                     "[CALL][AGORA] Joined channel " + channel + " as local user",
                     "[CALL][AGORA] Remote user joined: uid=3",
                     "[CALL][AGORA] Camera ready",
                     "[CALL][AGORA] Local video state: source=VideoSourceType.videoSourceCameraPrimary, "
                     "state=LocalVideoStreamState.localVideoStreamStateCapturing, "
                     "reason=LocalVideoStreamReason.localVideoStreamReasonOk",
                     "[CALL][AGORA] Video device state: id=cam-1, type=MediaDeviceType.videoCaptureDevice, "
                     "state=MediaDeviceStateType.mediaDeviceStateActive",
                     "[CALL][AGORA] Error: code=ErrorCodeType.errTokenExpired, message=Token expired",
                     "[CALL][AGORA] Connection state changed: state=ConnectionStateType.connectionStateReconnecting, "
                     "reason=ConnectionChangedReasonType.connectionChangedInterrupted",
                 }));
        // An error keeps the phase; a reconnecting state changes nothing.
        QCOMPARE(rig.call->phase(), Phase::active);
        // The reconnecting state came after the error and has not cleared its message.
        QCOMPARE(rig.call->errorMessage().value_or(QString()),
                 QStringLiteral("Agora error ErrorCodeType.errTokenExpired: Token expired"));
        // A blank text is left out together with the colon in front of it, so the message ends
        // with the code.
        engine->fireError(Rtc::ErrorCodeType::errFailed, QStringLiteral("  "));
        QCOMPARE(rig.call->errorMessage().value_or(QString()), QStringLiteral("Agora error ErrorCodeType.errFailed"));
    }

    // A lost connection after the call ended changes nothing.
    void connectionLostAfterEnd()
    {
        CallRig rig;
        QVERIFY(rig.joinedOutgoing());
        // A shared copy keeps the handler usable after end() has unregistered it and released the
        // engine, so an event can be delivered late.
        const std::shared_ptr<RtcEngineEventHandler> handler = rig.engine()->handlers.first();
        awaitTask(rig.call->end());
        // The same state and reason fail a live call in the "connection lost" row of
        // everyFailureHangsUpOnce. After the end they must neither turn ended into failed nor set
        // a message.
        handler->onConnectionStateChanged({}, Rtc::ConnectionStateType::connectionStateDisconnected,
                                          Rtc::ConnectionChangedReasonType::connectionChangedLost);
        QCOMPARE(rig.call->phase(), Phase::ended);
        QVERIFY(!rig.call->errorMessage());
    }

    // The token is renewed from the server's record and written nowhere.
    void tokenRenewal()
    {
        CallRig rig;
        QVERIFY(rig.joinedOutgoing());
        const QString oldToken = rig.call->seed().rtcToken();
        const QString callId = rig.call->seed().callId();
        // The scripted record has a new token but no status. The token is merged into the seed and
        // the call goes on.
        rig.client.response = [&] {
            return std::optional(ChatCallSessionSeed::fromJson(
                Json{{"call_id", callId.toStdString()}, {"rtc_token", "renewed-secret"}}, ChatCallDirection::outgoing));
        };
        rig.engine()->fireTokenPrivilegeWillExpire();
        // The event starts a request to the server, and renewToken follows once the reply is in,
        // so it has to be waited for.
        QVERIFY(QTest::qWaitFor([&] { return rig.engine()->countOf(QStringLiteral("renewToken")) == 1; }, VelmorTest::patienceMs));
        QCOMPARE(rig.engine()->argsOf(QStringLiteral("renewToken")), QStringList{"renewed-secret"});
        QCOMPARE(rig.call->seed().rtcToken(), QStringLiteral("renewed-secret"));
        // Looks for the old and the new token in each console line, since a token lets its holder
        // into the channel.
        for (const QString& line : std::as_const(rig.console)) {
            QVERIFY2(!line.contains(oldToken) && !line.contains(QStringLiteral("renewed-secret")), qPrintable(line));
        }
    }

    // ---- Dispose ----

    // After dispose nothing notifies: not a late reply, not a late event, and nothing crashes
    // when the controller is gone before they arrive.
    void disposeWithLateEventsAndReplies()
    {
        CallRig rig;
        // Holds the reply to Answer, so that it arrives after dispose().
        Gate gate;
        rig.client.answerGate = &gate;
        ChatCallController& call = rig.make(rig.ringIncoming());
        QSignalSpy changes(&call, &ChatCallController::changed);
        call.answer();
        // Pressing Answer notifies once before the reply is in. The count must still be 1 after
        // the late reply, which also must not start a set-up.
        QCOMPARE(changes.count(), 1);
        call.dispose();
        gate.open();
        QTest::qWait(100);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(rig.engines->created, 0);

        // The second half needs a call that holds an engine and a registered handler, which the
        // ringing call above does not have.
        CallRig held;
        QVERIFY(held.joinedOutgoing());
        ScriptedRtcEngine* engine = held.engine();
        const std::shared_ptr<RtcEngineEventHandler> handler = engine->handlers.first();
        QSignalSpy heldChanges(held.call.get(), &ChatCallController::changed);
        held.call->dispose();
        // The controller gives up its engine at once, while leaving, unregistering and releasing
        // go on afterwards; hence the wait on the engine itself.
        QVERIFY(!held.call->engine());
        QVERIFY(QTest::qWaitFor([&] { return engine->released; }, VelmorTest::patienceMs));
        QCOMPARE(engine->callNames().mid(engine->callNames().size() - 3),
                 (QStringList{"leaveChannel", "unregisterEventHandler", "release"}));
        // These events come through a handler the test kept, as if they had been under way when
        // the handler was unregistered. The spy was attached after the joins, so a count of 0 also
        // shows that dispose() itself does not notify.
        handler->onUserJoined({}, 3, 0);
        handler->onUserOffline({}, 3, Rtc::UserOfflineReasonType::userOfflineQuit);
        QCOMPARE(heldChanges.count(), 0);
        QCOMPARE(held.engines->releaseCalls, 1);
        // The controller is destroyed while the test still holds the handler. The two events after
        // this must cope with a controller that no longer exists, so the handler may not rely on
        // it being alive.
        held.call.reset();
        handler->onJoinChannelSuccess({}, 0);
        handler->onTokenPrivilegeWillExpire({}, QString());
        // Runs the event loop for a moment, so that anything the late events have queued is
        // carried out inside this test.
        QTest::qWait(50);
    }

    // Disposed while the set-up waits at an engine step: that engine is handed back once.
    void disposeMidSetUp()
    {
        CallRig rig;
        // setClientRole comes after registerEventHandler, so the handler is registered when the
        // set-up stops. That is why one unregisterEventHandler is expected here, while
        // endDuringSetUp, held at initialize, expects none.
        Gate& gate = rig.engines->hold(QStringLiteral("setClientRole"));
        ChatCallController& call = rig.make(rig.startOutgoing());
        call.initialize();
        // The engine is made during the set-up, so the pointer is tested before it is used.
        QVERIFY(QTest::qWaitFor([&] { return rig.engine() && rig.engine()->countOf(QStringLiteral("setClientRole")); }, VelmorTest::patienceMs));
        ScriptedRtcEngine* engine = rig.engine();
        call.dispose();
        gate.open();
        QVERIFY(QTest::qWaitFor([&] { return engine->released; }, VelmorTest::patienceMs));
        QCOMPARE(rig.engines->releaseCalls, 1);
        QVERIFY(!call.engine());
        // Once the gate opens, the set-up must see that the controller is disposed and stop before
        // the join.
        QCOMPARE(engine->countOf(QStringLiteral("joinChannel")), 0);
        QCOMPARE(engine->countOf(QStringLiteral("unregisterEventHandler")), 1);
    }

    // ---- Muting, camera, sharing ----

    void operationsNeedAnEngine()
    {
        CallRig rig;
        // Ringing and not answered, so there is no engine. The operations below must return
        // without an engine call instead of waiting for one.
        ChatCallController& call = rig.make(rig.ringIncoming(true));
        awaitTask(call.toggleLocalAudioMuted());
        awaitTask(call.toggleLocalVideoMuted());
        awaitTask(call.switchCamera());
        ScreenCaptureSourceInfo source;
        // A valid id, so the share is turned down for want of an engine and not because of the
        // source.
        source.sourceId = 1;
        awaitTask(call.startScreenShare(source));
        const auto sources = awaitTask(call.listScreenShareSources());
        // An empty list is a normal result here, not an error, so a caller can show it as it is.
        QVERIFY(sources.value && sources.value->isEmpty());
        QVERIFY(!call.localAudioMuted() && !call.localVideoMuted() && !call.screenShareBusy());
        QCOMPARE(rig.engines->created, 0);
    }

    void muteTogglesRestoreOnFailure()
    {
        CallRig rig;
        QVERIFY(rig.joinedOutgoing());
        ChatCallController& call = *rig.call;
        // The success case first: the flag is set, and the engine receives the new value, true.
        awaitTask(call.toggleLocalAudioMuted());
        QVERIFY(call.localAudioMuted());
        QCOMPARE(rig.engine()->argsOf(QStringLiteral("muteLocalAudioStream")), QStringList{"true"});
        rig.engines->fail(QStringLiteral("muteLocalVideoStream"), QStringLiteral("Camera busy."));
        awaitTask(call.toggleLocalVideoMuted());
        // The engine refused, so the flag is back at what the engine still does, and the reason is
        // shown as the message.
        QVERIFY(!call.localVideoMuted());
        QCOMPARE(call.errorMessage().value_or(QString()), QStringLiteral("Camera busy."));
        rig.engines->fail(QStringLiteral("switchCamera"), QStringLiteral("No other camera."));
        awaitTask(call.switchCamera());
        QCOMPARE(call.errorMessage().value_or(QString()), QStringLiteral("No other camera."));
    }

    void audioCallsShareNothing()
    {
        CallRig rig;
        QVERIFY(rig.joinedOutgoing(false));
        // Sharing is tied to video calls: an audio call reports it as unsupported although it is
        // joined and has an engine.
        QVERIFY(!rig.call->isScreenShareSupported());
        awaitTask(rig.call->toggleLocalVideoMuted());
        QVERIFY(!rig.call->localVideoMuted());
        const auto sources = awaitTask(rig.call->listScreenShareSources());
        QVERIFY(sources.value && sources.value->isEmpty());
        // The empty list comes from the controller itself; the engine was not asked for its
        // sources.
        QCOMPARE(rig.engine()->countOf(QStringLiteral("getScreenCaptureSources")), 0);
    }

    void sourceListing()
    {
        CallRig rig;
        const auto source = [](std::optional<Rtc::ScreenCaptureSourceType> type, std::optional<qint64> id) {
            ScreenCaptureSourceInfo s;
            s.type = type;
            s.sourceId = id;
            return s;
        };
        using T = Rtc::ScreenCaptureSourceType;
        // Of the seven sources, 1, 8 and 9 stay. Dropped are the window with id 0, the source of
        // unknown type (5), the one without a type (6) and the window without an id, since a share
        // needs both a usable kind and an id. A custom source is allowed.
        rig.engines->screenSources = {source(T::screenCaptureSourceTypeScreen, 1),
                                      source(T::screenCaptureSourceTypeWindow, 0),
                                      source(T::screenCaptureSourceTypeUnknown, 5),
                                      source(std::nullopt, 6),
                                      source(T::screenCaptureSourceTypeWindow, std::nullopt),
                                      source(T::screenCaptureSourceTypeCustom, 8),
                                      source(T::screenCaptureSourceTypeWindow, 9)};
        QVERIFY(rig.joinedOutgoing());
        const auto listed = awaitTask(rig.call->listScreenShareSources());
        QVERIFY(listed.value);
        QList<qint64> ids;
        // Reading the id without a check relies on the filter, which drops sources that have none.
        for (const auto& s : *listed.value)
            ids << *s.sourceId;
        QCOMPARE(ids, (QList<qint64>{1, 8, 9}));
        // The arguments are the thumbnail size, the icon size and whether whole screens are listed
        // besides windows.
        QCOMPARE(rig.engine()->argsOf(QStringLiteral("getScreenCaptureSources")),
                 (QStringList{"320x180", "64x64", "true"}));
        rig.engines->fail(QStringLiteral("getScreenCaptureSources"), QStringLiteral("No access."));
        // A refusal is reported as the task's error, so it can be told apart from an empty list.
        QVERIFY(awaitTask(rig.call->listScreenShareSources()).error);
    }

    void screenShareOptions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("isWindow");
        QTest::addColumn<std::optional<qint64>>("displayId");
        QTest::addColumn<std::optional<qint64>>("windowId");
        QTest::addColumn<bool>("videoMuted");
        QTest::addColumn<QString>("name");
        using T = Rtc::ScreenCaptureSourceType;
        // The source id is 4 in each row, and the kind decides where it goes: a screen sets
        // displayId, a window sets windowId, another kind sets neither. The expected name is the
        // trimmed title for the screen, and the kind followed by the id where there is no title.
        QTest::newRow("screen") << int(T::screenCaptureSourceTypeScreen) << false << std::optional<qint64>(4)
                                << std::optional<qint64>() << false << "Display 4";
        QTest::newRow("window, camera muted") << int(T::screenCaptureSourceTypeWindow) << true
                                              << std::optional<qint64>() << std::optional<qint64>(4) << true
                                              << "Window 4";
        QTest::newRow("other kind") << int(T::screenCaptureSourceTypeCustom) << false << std::optional<qint64>()
                                    << std::optional<qint64>() << false << "Screen 4";
    }
    void screenShareOptions()
    {
        QFETCH(int, type);
        QFETCH(bool, isWindow);
        QFETCH(std::optional<qint64>, displayId);
        QFETCH(std::optional<qint64>, windowId);
        QFETCH(bool, videoMuted);
        QFETCH(QString, name);
        CallRig rig;
        QVERIFY(rig.joinedOutgoing());
        ChatCallController& call = *rig.call;
        // Muted before the share starts, because the camera cannot be muted while sharing. The
        // share must bring this state back unchanged when it stops.
        if (videoMuted)
            awaitTask(call.toggleLocalVideoMuted());
        ScreenCaptureSourceInfo source;
        source.type = Rtc::ScreenCaptureSourceType(type);
        source.sourceId = 4;
        if (type == int(Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeScreen))
            source.sourceTitle = QStringLiteral("  Display 4 ");
        ScriptedRtcEngine* engine = rig.engine();
        // Later comparisons start at this mark, so the set-up and the mute call do not count.
        int mark = int(engine->calls.size());
        QSignalSpy changes(&call, &ChatCallController::changed);
        awaitTask(call.startScreenShare(source));
        // Listeners must hear of the change at least twice during a start; waiting for the last
        // signal alone would miss the steps in between.
        QVERIFY(changes.count() >= 2);
        // The channel options change last, when the capture already runs and the camera preview
        // has stopped.
        QCOMPARE(engine->callNames().mid(mark),
                 (QStringList{"startScreenCaptureBySourceType", "stopPreview", "updateChannelMediaOptions"}));
        const ScreenCaptureConfiguration config = engine->captureConfigurations.last();
        QCOMPARE(config.isCaptureWindow, isWindow);
        QCOMPARE(config.displayId, displayId);
        QCOMPARE(config.windowId, windowId);
        QCOMPARE(config.params, ScreenCaptureParameters{});
        QCOMPARE(config.params.dimensions, QSize(1920, 1080));
        QCOMPARE(engine->mediaOptions.last(), ChatCallMediaSession::sharingStartOptions());
        QVERIFY(call.isScreenSharing());
        QVERIFY(!call.screenShareBusy());
        QCOMPARE(call.screenShareSourceName().value_or(QString()), name);
        // While sharing the camera cannot be muted or switched.
        awaitTask(call.toggleLocalVideoMuted());
        awaitTask(call.switchCamera());
        // Both calls are ignored: the flag keeps its earlier value, and switchCamera does not
        // reach the engine.
        QCOMPARE(call.localVideoMuted(), videoMuted);
        QCOMPARE(engine->countOf(QStringLiteral("switchCamera")), 0);

        mark = int(engine->calls.size());
        awaitTask(call.stopScreenShare());
        QStringList expected{"stopScreenCaptureBySourceType", "updateChannelMediaOptions"};
        // The preview comes back for a camera that was on. One muted before sharing stays off, and
        // the options do not publish it either.
        if (!videoMuted)
            expected << "startPreview";
        QCOMPARE(engine->callNames().mid(mark), expected);
        QCOMPARE(engine->mediaOptions.last(), ChatCallMediaSession::sharingStopOptions(videoMuted));
        QCOMPARE(engine->mediaOptions.last().publishCameraTrack, !videoMuted);
        QVERIFY(!call.isScreenSharing());
        QVERIFY(!call.screenShareSourceName());
    }

    // A failing step keeps what the earlier ones did and clears the busy flag.
    void screenShareMidWayFailure()
    {
        CallRig rig;
        QVERIFY(rig.joinedOutgoing());
        ChatCallController& call = *rig.call;
        rig.engines->fail(QStringLiteral("stopPreview"), QStringLiteral("The camera does not stop."));
        const ScreenCaptureSourceInfo source = screenSource(1, QString(), false);
        awaitTask(call.startScreenShare(source));
        QCOMPARE(call.errorMessage().value_or(QString()), QStringLiteral("The camera does not stop."));
        // The capture had started when stopPreview failed, yet the call does not count as sharing,
        // because the channel options were not changed. The second start below must work from this
        // half-way state.
        QVERIFY(!call.isScreenSharing());
        QVERIFY(!call.screenShareBusy());
        QCOMPARE(rig.engine()->countOf(QStringLiteral("startScreenCaptureBySourceType")), 1);
        QCOMPARE(rig.engine()->countOf(QStringLiteral("updateChannelMediaOptions")), 0);
        // A start clears an earlier error.
        rig.engines->succeed(QStringLiteral("stopPreview"));
        awaitTask(call.startScreenShare(source));
        QVERIFY(!call.errorMessage());
        QVERIFY(call.isScreenSharing());
    }

    void mergeSeeds()
    {
        // The two records disagree on purpose, so each check shows which side wins. Status, the
        // video flag and the fields the newer record fills are taken from it; a blank or missing
        // field keeps the current value.
        ChatCallSessionSeed::Fields current;
        current.callId = QStringLiteral("9");
        current.direction = ChatCallDirection::outgoing;
        current.status = ChatCallSignalStatus::ringing;
        current.isVideoCall = true;
        current.conversationId = QStringLiteral("c1");
        current.remoteName = QStringLiteral("Lena");
        current.channelName = QStringLiteral("room");
        current.localAgoraUid = 5;
        current.raw = Json{{"a", 1}, {"b", 2}};
        ChatCallSessionSeed::Fields newer;
        // The direction is the exception: the newer record says incoming, but the merged call
        // stays outgoing, since a reply must not swap the sides of a running call.
        newer.direction = ChatCallDirection::incoming;
        newer.status = ChatCallSignalStatus::answered;
        newer.isVideoCall = false;
        newer.rtcToken = QStringLiteral("t2");
        newer.remoteAgoraUid = 8;
        newer.raw = Json{{"b", 3}, {"c", 4}};
        const ChatCallSessionSeed merged =
            ChatCallController::mergeSeeds(ChatCallSessionSeed(current), ChatCallSessionSeed(newer));
        QCOMPARE(merged.callId(), QStringLiteral("9"));
        QCOMPARE(merged.direction(), ChatCallDirection::outgoing);
        QCOMPARE(merged.status(), ChatCallSignalStatus::answered);
        QCOMPARE(merged.isVideoCall(), false);
        QCOMPARE(merged.conversationId(), std::optional<QString>(QStringLiteral("c1")));
        QCOMPARE(merged.remoteName(), QStringLiteral("Lena"));
        QCOMPARE(merged.channelName(), QStringLiteral("room"));
        QCOMPARE(merged.rtcToken(), QStringLiteral("t2"));
        QCOMPARE(merged.localAgoraUid(), std::optional<qint64>(5));
        QCOMPARE(merged.remoteAgoraUid(), std::optional<qint64>(8));
        // The raw records are merged key by key: a stays at 1, b is overwritten by the newer 3,
        // and c is added.
        QVERIFY(merged.raw() == (Json{{"a", 1}, {"b", 3}, {"c", 4}}));
    }

    void screenShareDisplayName_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The first text that is not blank after trimming wins, title before name: " Main " gives
        // "Main" although a name is present. If both are blank, the kind and the id are used, for
        // example "Window 12".
        QTest::newRow("title") << false << " Main " << "eDP-1" << "Main";
        QTest::newRow("name") << true << "  " << " Editor " << "Editor";
        QTest::newRow("window id") << true << "" << "" << "Window 12";
        QTest::newRow("screen id") << false << "" << "" << "Screen 12";
    }
    void screenShareDisplayName()
    {
        QFETCH(bool, window);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        ScreenCaptureSourceInfo source;
        source.type = window ? Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeWindow
                             : Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeScreen;
        source.sourceId = 12;
        source.sourceTitle = title;
        source.sourceName = name;
        QCOMPARE(ChatCallMediaSession::screenShareDisplayName(source), expected);
    }
};

// Runs the tests with a QCoreApplication: the timers, the network requests and qWait need an event
// loop, but no window system is needed.
QTEST_GUILESS_MAIN(TstChatCallController)
#include "tst_chat_call_controller.moc"
