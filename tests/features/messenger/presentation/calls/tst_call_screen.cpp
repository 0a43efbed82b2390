/*
 * Tests a call's screen at three levels: the pure rules that turn call properties into texts, view
 * choice and buttons, single widgets, and the whole page run by a call controller. The rule tests
 * build a property set by hand and compare the result row by row. The page tests create a rig,
 * start or ring a call on it, press buttons or fire engine events, and then look at the view, the
 * engine's recorded calls and the hang-ups the client noted. Much of that work finishes later
 * through the event loop, so those tests wait for a condition before they compare. The last group
 * covers quitting and windows that go away, where a call must be hung up once and the host must
 * still complete.
 */
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "core/chat/chat_call_controller.h"
#include "core/diagnostic_console.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "features/messenger/presentation/calls/call_action_button.h"
#include "features/messenger/presentation/calls/call_audio_view.h"
#include "features/messenger/presentation/calls/call_controls.h"
#include "features/messenger/presentation/calls/call_screen_rules.h"
#include "features/messenger/presentation/calls/call_screen_view.h"
#include "features/messenger/presentation/calls/call_session_page.h"
#include "features/messenger/presentation/calls/call_session_screen_host.h"
#include "features/messenger/presentation/calls/call_top_bar.h"
#include "features/messenger/presentation/calls/call_video_stage.h"
#include "features/messenger/presentation/calls/screen_share_picker.h"
#include "features/messenger/presentation/calls/screen_share_source_card.h"
#include "dev_server_store.h"
#include "support/call_screen_rig.h"
#include "translations/app_translations.h"
#include "support/patient_waits.h"

namespace {

using Phase = ChatCallPhase;
using B = CallScreenRules::Button;

// Leaves the engine, join, mute, sharing and error fields at their defaults, so a test sets just
// the fields its case depends on.
CallScreenProps props(Phase phase, bool video = true)
{
    CallScreenProps p;
    p.displayName = QStringLiteral("Lena Brandt");
    p.isVideoCall = video;
    p.phase = phase;
    return p;
}

// Reduces controls to their captions in order, so one list comparison checks which buttons there
// are, their sequence and their wording.
QStringList labels(const QList<CallScreenRules::Control>& controls)
{
    QStringList out;
    for (const auto& c : controls)
        out << c.label;
    return out;
}

// Keeps the program's quit from reaching the application, after the filters installed later
// have seen it.
class QuitStopper : public QObject {
protected:
    // Returning true ends the event's delivery. Qt runs the most recently installed filter first,
    // so this one must be installed before the others for them to see the quit too.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Quit; }
};

} // namespace

// Qt Test runs a slot once for each row its _data partner adds. A failed QCOMPARE or QVERIFY
// returns from the slot at once, so clean-up that must happen has to hang on a destructor.
class TstCallScreen : public QObject {
    Q_OBJECT

private slots:
    // An empty sink keeps the request log out of the test output; it is set once and holds for the
    // whole run.
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    // ---- What the screen shows ----

    void textsTheTablesHaveSpeakTheLanguage_data() { phaseLabel_data(); }
    // In Arabic the phases the tables have and the call's kind read as the tables have them.
    void textsTheTablesHaveSpeakTheLanguage()
    {
        // The rows are those of phaseLabel_data; its English text column is left unread here, as
        // the expected words come from the translation tables.
        QFETCH(int, phase);
        QFETCH(bool, video);
        QFETCH(bool, remoteJoined);
        QFETCH(QString, key);
        AppTranslations::setCurrentLocale(AppLocale::fromName(QStringLiteral("ar")));
        // Puts the default locale back even when a check fails and returns early; otherwise the
        // later tests that compare English captions would run in Arabic.
        const auto english = qScopeGuard([] { AppTranslations::setCurrentLocale(AppLocale{}); });
        // This local hides the helper function of the same name for the rest of the slot, so the
        // fields are filled in by hand.
        CallScreenProps props;
        props.phase = ChatCallPhase(phase);
        props.isVideoCall = video;
        props.remoteJoined = remoteJoined;
        // Rows without a key, the two active phases, skip the phase check but still have their
        // call kind compared below.
        if (!key.isEmpty()) {
            QCOMPARE(CallScreenRules::phaseLabel(props), AppTranslations::text(key));
            // Equality alone would also hold if both sides fell back to the same English text; the
            // direction check shows that the text really is in Arabic script.
            QVERIFY(CallScreenRules::phaseLabel(props).isRightToLeft());
        }
        QCOMPARE(CallScreenRules::kindLabel(props), AppTranslations::text(video ? QStringLiteral("video_call") : QStringLiteral("audio_call")));
    }


    void formatDuration_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("7 s") << 7 << "00:07";
        QTest::newRow("59 s") << 59 << "00:59";
        // 754 s is 12 * 60 + 34. Below an hour there is no hour field.
        QTest::newRow("12:34") << 754 << "12:34";
        // 3723 s is 3600 + 2 * 60 + 3, so from an hour on a third field appears, padded to two
        // digits like the others.
        QTest::newRow("an hour on") << 3723 << "01:02:03";
        QTest::newRow("3725 s") << 3725 << "01:02:05";
        // 442800 s is 123 * 3600: hours neither wrap into days at 24 nor get cut to two digits.
        QTest::newRow("123 h") << 442800 << "123:00:00";
    }
    void formatDuration()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(CallScreenRules::formatDuration(std::chrono::seconds(seconds)), text);
    }

    // Also feeds textsTheTablesHaveSpeakTheLanguage, so a new row needs both a key and an English
    // text, or an empty key where the tables have none.
    void phaseLabel_data()
    {
        // The phase travels as an int and is cast back to the enum in the slots that read it.
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("remoteJoined");
        QTest::addColumn<QString>("key");  // none where the text is English only
        QTest::addColumn<QString>("text");
        QTest::newRow("incoming video") << int(Phase::incomingRinging) << true << false << "incoming_video_call" << "Incoming video call";
        QTest::newRow("incoming audio") << int(Phase::incomingRinging) << false << false << "incoming_audio_call" << "Incoming audio call";
        QTest::newRow("calling") << int(Phase::outgoingRinging) << true << false << "calling" << "Calling\u2026";
        QTest::newRow("calling, audio") << int(Phase::outgoingRinging) << false << false << "calling" << "Calling\u2026";
        QTest::newRow("waiting") << int(Phase::connecting) << true << false << "waiting_for_answer" << "Waiting for answer\u2026";
        QTest::newRow("media") << int(Phase::connecting) << false << true << "connecting_media" << "Connecting media\u2026";
        // The 01:05 comes from the 65 s that phaseLabel sets on each row; just the two active rows
        // show it.
        QTest::newRow("live") << int(Phase::active) << true << true << "" << "Live now \u2022 01:05";
        QTest::newRow("in call") << int(Phase::active) << false << true << "" << "In call \u2022 01:05";
        QTest::newRow("ended") << int(Phase::ended) << true << true << "call_ended" << "Call ended";
        QTest::newRow("ended, audio") << int(Phase::ended) << false << false << "call_ended" << "Call ended";
        QTest::newRow("failed") << int(Phase::failed) << false << false << "call_failed" << "Call failed";
    }
    void phaseLabel()
    {
        QFETCH(int, phase);
        QFETCH(bool, video);
        QFETCH(bool, remoteJoined);
        QFETCH(QString, text);
        CallScreenProps p = props(Phase(phase), video);
        p.remoteJoined = remoteJoined;
        // Set for all rows, so the rows of other phases also prove that a duration does not leak
        // into their text.
        p.callDuration = std::chrono::seconds(65);
        QCOMPARE(CallScreenRules::phaseLabel(p), text);
        // An error of blanks is not shown; a real one replaces the phase.
        p.errorMessage = QStringLiteral("  ");
        QCOMPARE(CallScreenRules::statusLine(p), text);
        p.errorMessage = QStringLiteral("Agora error ErrorCodeType.errFailed");
        // The error stands alone: the whole line equals the message, with no phase or duration
        // around it.
        QCOMPARE(CallScreenRules::statusLine(p), *p.errorMessage);
        QVERIFY(CallScreenRules::showsError(p));
    }

    // The stage needs a video call, an engine and a confirmed join, in a phase that is neither
    // incoming ringing nor ended. The refusing rows each take one of these away from a row that
    // passes.
    void mainView_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("engine");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<bool>("stage");
        QTest::newRow("video, connecting, joined") << true << int(Phase::connecting) << true << true << true;
        QTest::newRow("video, active, joined") << true << int(Phase::active) << true << true << true;
        // Differs from the first row in the join alone: having the engine is not enough to leave
        // the audio view.
        QTest::newRow("join not confirmed") << true << int(Phase::connecting) << true << false << false;
        QTest::newRow("no engine") << true << int(Phase::active) << false << true << false;
        QTest::newRow("ringing out, joined") << true << int(Phase::outgoingRinging) << true << true << true;
        QTest::newRow("ringing out, join not confirmed") << true << int(Phase::outgoingRinging) << true << false << false;
        // Engine and join are both set here, so the phase by itself keeps the stage away until the
        // member answers.
        QTest::newRow("ringing in") << true << int(Phase::incomingRinging) << true << true << false;
        QTest::newRow("ended") << true << int(Phase::ended) << true << true << false;
        QTest::newRow("audio") << false << int(Phase::active) << true << true << false;
    }
    void mainView()
    {
        QFETCH(bool, video);
        QFETCH(int, phase);
        QFETCH(bool, engine);
        QFETCH(bool, joined);
        QFETCH(bool, stage);
        CallScreenProps p = props(Phase(phase), video);
        p.hasEngine = engine;
        p.joinedChannel = joined;
        QCOMPARE(CallScreenRules::showsVideoStage(p), stage);
    }

    void previewLetter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sharing");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("letter");
        // Mend: the member's own box is named after the member, not the other party (lena).
        QTest::newRow("the member") << "maya" << false << "" << "M";
        // A name of blanks counts as no name, and the box then shows the whole word instead of a
        // first letter.
        QTest::newRow("blank name") << "  " << false << "" << "You";
        // While sharing, the source's name takes the place of the member's, and its first letter
        // is raised to a capital.
        QTest::newRow("sharing a named source") << "maya" << true << "display 2" << "D";
        // The "-" is a marker of this table: previewLetter then leaves the source name unset,
        // which is a different case from a name that is empty.
        QTest::newRow("sharing, no name") << "maya" << true << "-" << "S";
    }
    void previewLetter()
    {
        QFETCH(QString, name);
        QFETCH(bool, sharing);
        QFETCH(QString, source);
        QFETCH(QString, letter);
        CallScreenProps p = props(Phase::active);
        // Set to another initial than the member's, so a box named after the wrong party would
        // show L where M is expected.
        p.displayName = QStringLiteral("lena");
        p.viewerName = name;
        p.isScreenSharing = sharing;
        if (source != QLatin1String("-") && sharing)
            p.screenShareSourceName = source;
        QCOMPARE(CallScreenRules::previewLetter(CallScreenRules::mutedPreviewLabel(p)), letter);
    }

    // The muted column drives microphone and camera together. The captions work differently: the
    // microphone's names what a press will do, the camera's names how it stands, so unmuted reads
    // "Mute" beside "Video on".
    void controls_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("sharing");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("incoming") << int(Phase::incomingRinging) << true << false << false
                                  << QStringList{"Decline", "Answer"};
        QTest::newRow("audio") << int(Phase::active) << false << false << false << QStringList{"Mute", "End"};
        QTest::newRow("audio ringing, muted") << int(Phase::outgoingRinging) << false << true << false
                                              << QStringList{"Unmute", "End"};
        QTest::newRow("video") << int(Phase::connecting) << true << false << false
                               << QStringList{"Mute", "Video on", "Share", "Switch", "End"};
        QTest::newRow("video muted") << int(Phase::active) << true << true << false
                                     << QStringList{"Unmute", "Video off", "Share", "Switch", "End"};
        // Compared with the plain video row, sharing turns Share into "Stop share" and drops the
        // camera switch.
        QTest::newRow("sharing") << int(Phase::active) << true << false << true
                                 << QStringList{"Mute", "Video on", "Stop share", "End"};
        // A failed call keeps the full row of a call in progress, so the member can still press
        // End.
        QTest::newRow("failed") << int(Phase::failed) << true << false << false
                                << QStringList{"Mute", "Video on", "Share", "Switch", "End"};
    }
    void controls()
    {
        QFETCH(int, phase);
        QFETCH(bool, video);
        QFETCH(bool, muted);
        QFETCH(bool, sharing);
        QFETCH(QStringList, labels);
        CallScreenProps p = props(Phase(phase), video);
        p.localAudioMuted = muted;
        p.localVideoMuted = muted;
        p.isScreenSharing = sharing;
        const auto controls = CallScreenRules::controls(p);
        // The fetched column hides the helper of the same name, hence the leading colons.
        QCOMPARE(::labels(controls), labels);
        // The last button is the one that matters most in either row: Answer in the success colour
        // while a call rings in, End in the danger colour otherwise.
        QCOMPARE(controls.last().background, phase == int(Phase::incomingRinging) ? CallScreenRules::success()
                                                                                   : CallScreenRules::danger());
        if (phase == int(Phase::incomingRinging))
            QCOMPARE(controls.last().icon, video ? AppIconGlyph::videoCall : AppIconGlyph::call);
    }

    // The buttons read from the start edge: from the right in a right-to-left screen, the
    // hang-up last either way.
    void controlsReadFromTheStartEdge()
    {
        // The row is never shown, so the positions read below must come from setControls and the
        // change of direction alone, without a show event.
        CallControls row;
        row.resize(600, 200);
        row.setControls(CallScreenRules::controls(props(Phase::active, false)));
        // Looks the buttons up anew at each call, so the order stays right even if the row
        // rebuilds them when its direction changes.
        const auto order = [&row] {
            QList<int> xs;
            for (CallScreenRules::Button which : {CallScreenRules::Button::microphone, CallScreenRules::Button::end})
                xs << row.button(which)->geometry().center().x();
            return xs;
        };
        QVERIFY(order()[0] < order()[1]);
        row.setLayoutDirection(Qt::RightToLeft);
        QVERIFY(order()[0] > order()[1]);
        // The pair must also sit centred in the 600 px row: centres mirrored about 300 add up to
        // 600, as 240 and 360 do. The 2 px allow for whole-pixel rounding.
        QVERIFY(qAbs(order()[0] + order()[1] - 600) <= 2);
    }

    // ---- The page ----

    // It writes its line, starts the call, shows "Call ended" for 900 ms and then closes, once.
    void closesOnce900msAfterTheEnd()
    {
        CallScreenRig rig;
        CallSessionPage& page = rig.open(rig.startOutgoing(false));
        QSignalSpy closed(&page, &CallSessionPage::finished);
        // Taken while the call is fresh; the log line and the hang-up below are both compared with
        // its id.
        const ChatCallSessionSeed seed = rig.call().seed();
        QCOMPARE(rig.console.filter(QStringLiteral("CallSessionPage init")),
                 QStringList{QStringLiteral("[CALL][UI] CallSessionPage init: callId=%1, direction=outgoing, "
                                            "displayName=\"%2\", remotePicture=\"%3\"")
                                 .arg(seed.callId(), seed.displayName(), seed.remotePicture())});
        QVERIFY(rig.waitForEngine());
        QCOMPARE(rig.view().topBar()->statusText(), QStringLiteral("Calling\u2026"));
        // An audio call has just the microphone and End.
        QCOMPARE(rig.view().controls()->controls().size(), 2);
        QElapsedTimer clock;
        rig.press(B::end);
        QVERIFY(QTest::qWaitFor([&] { return rig.call().phase() == Phase::ended; }, VelmorTest::patienceMs));
        // Started after the wait has noticed the ended phase, so the clock runs slightly behind
        // the page's own timer. That is why the check below accepts 800 ms for a 900 ms delay.
        clock.start();
        QCOMPARE(rig.view().topBar()->statusText(), QStringLiteral("Call ended"));
        // The call was still ringing out, so End goes to the server as a cancel and not as an end.
        QCOMPARE(rig.client.hangUps, QStringList{QStringLiteral("cancel:") + seed.callId()});
        // A second notification within the 900 ms schedules nothing more.
        awaitTask(rig.call().end());
        QVERIFY(QTest::qWaitFor([&] { return closed.count() > 0; }, VelmorTest::patienceMs));
        QVERIFY(clock.elapsed() >= 800);
        QVERIFY(!page.isVisible());
        // Longer than the 900 ms delay, so a second timer, had one been started by the repeated
        // end, would have fired before the count is checked again.
        QTest::qWait(1000);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(rig.engines->released, 1);
        // Deleting a page that has already closed must not announce the close again. From here on
        // the page reference is dangling; the spy may still be read.
        delete rig.page;
        QCOMPARE(closed.count(), 1);
    }

    // A back request while an outgoing call rings cancels it; the page closes through the end.
    // Closing the call's window (its window manager's close) is such a request too: the window
    // stays until the call has ended.
    void escapeEndsTheCall_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("escape") << false;
        QTest::newRow("window closed") << true;
    }
    void escapeEndsTheCall()
    {
        QFETCH(bool, closeWindow);
        CallScreenRig rig;
        CallSessionPage& page = rig.open(rig.startOutgoing(true));
        QSignalSpy closed(&page, &CallSessionPage::finished);
        QVERIFY(rig.waitForEngine());
        // A close that returns false was refused: the page takes it as the request to end the call
        // and stays up. quitClosesTheScreen covers the case where the close is let through.
        if (closeWindow)
            QVERIFY(!page.close());
        else
            QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(page.isVisible());
        QVERIFY(QTest::qWaitFor([&] { return closed.count() == 1; }, VelmorTest::patienceMs));
        // One request, however the member asked to leave, and a cancel because nobody had answered
        // yet.
        QCOMPARE(rig.client.hangUps.size(), 1);
        QVERIFY(rig.client.hangUps.first().startsWith(QStringLiteral("cancel:")));
        delete rig.page;
    }

    // Declining keeps Decline and Answer for the screen's last moment, never the controls of a
    // call in progress.
    void declinedCallKeepsItsButtons()
    {
        CallScreenRig rig;
        CallSessionPage& page = rig.open(rig.ringIncoming(false));
        QSignalSpy closed(&page, &CallSessionPage::finished);
        rig.press(B::decline);
        QVERIFY(QTest::qWaitFor([&] { return rig.call().phase() == Phase::ended; }, VelmorTest::patienceMs));
        // The phase is already ended here, yet the row must equal what the rules give for an
        // incoming ringing call. It is checked before the page closes, while the buttons are still
        // on screen.
        QCOMPARE(labels(rig.view().controls()->controls()),
                 labels(CallScreenRules::controls(props(Phase::incomingRinging, false))));
        QVERIFY(QTest::qWaitFor([&] { return closed.count() == 1; }, VelmorTest::patienceMs));
        delete rig.page;
    }

    // Incoming: Decline and Answer; answering connects and shows the video stage once joined.
    void incomingAnswered()
    {
        CallScreenRig rig;
        rig.open(rig.ringIncoming(true));
        QCOMPARE(rig.view().topBar()->statusText(), QStringLiteral("Incoming video call"));
        QCOMPARE(labels(rig.view().controls()->controls()), (QStringList{"Decline", "Answer"}));
        // A video call too starts on the audio view, since there is no confirmed join before the
        // answer.
        QVERIFY(rig.view().audioView()->isVisible());
        rig.press(B::answer);
        QVERIFY(rig.waitForEngine());
        QCOMPARE(rig.view().topBar()->statusText(), QStringLiteral("Waiting for answer\u2026"));
        // The checks that follow do not wait, so the page has to update within the engine's
        // callback.
        rig.engines->last()->fireJoinChannelSuccess();
        QVERIFY(rig.view().videoStage()->isVisible());
        QVERIFY(!rig.view().audioView()->isVisible());
        QCOMPARE(rig.view().videoStage()->waitingText(), QStringLiteral("Waiting for video\u2026"));
        // The remote party's arrival turns connecting into active. The id 3 given here must come
        // back as the first argument of setupRemoteVideo below.
        rig.engines->last()->fireUserJoined(3);
        QVERIFY(rig.view().videoStage()->showsRemoteVideo());
        // The prefix ends in "00:0", so any duration from 00:00 to 00:09 passes and a slow machine
        // does not break the test.
        QVERIFY(rig.view().topBar()->statusText().startsWith(QStringLiteral("Live now \u2022 00:0")));
        // Just the first two arguments are compared, the user id and the channel.
        QCOMPARE(rig.engines->last()->argsOf(QStringLiteral("setupRemoteVideo")).mid(0, 2),
                 (QStringList{"3", rig.call().seed().channelName()}));
        delete rig.page;
        // The engine is released after the page has gone, through the event loop, so this waits
        // where a direct comparison could come too early.
        QVERIFY(QTest::qWaitFor([&] { return rig.engines->released == 1; }, VelmorTest::patienceMs));
    }

    // An outgoing video call shows the member's own camera while it rings, still "Calling…".
    void outgoingVideoShowsTheSelfViewWhileRinging()
    {
        CallScreenRig rig;
        rig.open(rig.startOutgoing(true));
        QVERIFY(rig.waitForEngine());
        // The engine exists but has not confirmed the join, so the audio view is still the right
        // one.
        QVERIFY(rig.view().audioView()->isVisible());
        rig.engine()->fireJoinChannelSuccess();
        QTRY_VERIFY_WITH_TIMEOUT(rig.view().videoStage()->isVisible(), 10000);
        QVERIFY(!rig.view().audioView()->isVisible());
        // The member's own join switches the view but does not count as an answer; the phase stays
        // at ringing.
        QCOMPARE(rig.call().phase(), Phase::outgoingRinging);
        QCOMPARE(rig.view().topBar()->statusText(), QStringLiteral("Calling\u2026"));
        QVERIFY(rig.view().videoStage()->showsLocalVideo());
        delete rig.page;
    }

    // The local view is handed to the engine, which is asked for the camera preview when the
    // view comes into sight; a muted camera shows the other party's letter instead.
    void localPreview()
    {
        CallScreenRig rig;
        QVERIFY(rig.joinedVideo());
        ScriptedRtcEngine* engine = rig.engines->last();
        // Compares identity: the engine must draw into the very sink the view owns.
        QVERIFY(engine->localSink == rig.view().localVideoSink());
        // Kept as a base, because the number of previews during set-up may vary; the check after
        // the camera is switched back on asks for exactly one more.
        const int previews = engine->countOf(QStringLiteral("startPreview"));
        QVERIFY(previews >= 2);  // the set-up's and the view's
        QVERIFY(rig.view().videoStage()->showsLocalVideo());
        const QRect box = rig.view().videoStage()->previewBoxGeometry();
        QCOMPARE(box.size(), QSize(220, 150));
        QCOMPARE(box.top(), 110);
        // QRect::right() is the last column inside the box, left + width - 1, hence the extra 1.
        // In a view 1000 wide a box whose right() is 975 leaves 1000 - 975 - 1 = 24.
        QCOMPARE(rig.view().width() - box.right() - 1, 24);
        rig.press(B::camera);
        QVERIFY(QTest::qWaitFor([&] { return rig.call().localVideoMuted(); }, VelmorTest::patienceMs));
        QVERIFY(!rig.view().videoStage()->showsLocalVideo());
        QCOMPARE(rig.view().videoStage()->previewLetter(), QStringLiteral("M"));
        QCOMPARE(rig.view().controls()->button(B::camera)->values().label, QStringLiteral("Video off"));
        // A second press unmutes the camera, which must ask the engine for its preview again or
        // the box would stay without a picture.
        rig.press(B::camera);
        QVERIFY(QTest::qWaitFor([&] { return engine->countOf(QStringLiteral("startPreview")) == previews + 1; }, VelmorTest::patienceMs));
        rig.press(B::microphone);
        QVERIFY(QTest::qWaitFor([&] { return rig.call().localAudioMuted(); }, VelmorTest::patienceMs));
        QCOMPARE(rig.view().controls()->button(B::microphone)->values().label, QStringLiteral("Unmute"));
        delete rig.page;
    }

    // Share opens the sheet, which lists once; a card starts sharing; Stop share stops it;
    // Share while a start or stop runs does nothing.
    void screenSharing()
    {
        CallScreenRig rig;
        // One source has a name and one has none; the second shows that the card falls back to the
        // source's id, "Screen 2".
        rig.engines->screenSources = {screenSource(1, QStringLiteral("Main display"), true),
                                      screenSource(2, QString(), false)};
        QVERIFY(rig.joinedVideo());
        ScriptedRtcEngine* engine = rig.engines->last();
        ScreenSharePicker* picker = rig.page->picker();
        rig.press(B::share);
        QVERIFY(picker->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return picker->state() == ScreenSharePicker::State::sources; }, VelmorTest::patienceMs));
        QCOMPARE(picker->cardCount(), 2);
        QCOMPARE(engine->countOf(QStringLiteral("getScreenCaptureSources")), 1);
        const QList<ScreenShareSourceCard*> cards = picker->findChildren<ScreenShareSourceCard*>();
        QCOMPARE(ScreenShareSourceCard::subtitleOf(cards.at(0)->source()), QStringLiteral("Primary display"));
        QCOMPARE(ScreenShareSourceCard::labelOf(cards.at(1)->source()), QStringLiteral("Screen 2"));
        // The window system's bare "screen" reads as a word of the member's language.
        QCOMPARE(ScreenShareSourceCard::labelOf(screenSource(3, QStringLiteral("screen"), false)), QStringLiteral("Screen"));

        // Holds the start of the capture open, so the busy state lasts long enough to press Share
        // in the middle of it.
        Gate& capture = rig.engines->hold(QStringLiteral("startScreenCaptureBySourceType"));
        QTest::mouseClick(cards.at(0), Qt::LeftButton);
        QVERIFY(!picker->isVisible());
        QVERIFY(rig.call().screenShareBusy());
        // While the start is pending a press must neither open the sheet again nor stop anything;
        // sharing still comes about once the gate opens.
        rig.press(B::share);
        QVERIFY(!picker->isVisible());
        capture.open();
        QVERIFY(QTest::qWaitFor([&] { return rig.call().isScreenSharing(); }, VelmorTest::patienceMs));
        QCOMPARE(rig.view().controls()->button(B::share)->values().label, QStringLiteral("Stop share"));
        // While sharing there is no such button at all: the lookup gives null, not a hidden or
        // disabled button.
        QVERIFY(!rig.view().controls()->button(B::switchCamera));
        // The same button now stops the sharing, without passing through the sheet.
        rig.press(B::share);
        QVERIFY(QTest::qWaitFor([&] { return !rig.call().isScreenSharing(); }, VelmorTest::patienceMs));
        QCOMPARE(engine->countOf(QStringLiteral("stopScreenCaptureBySourceType")), 1);
        // Still one listing, so neither the press while busy nor the one that stopped the sharing
        // asked for the sources again.
        QCOMPARE(engine->countOf(QStringLiteral("getScreenCaptureSources")), 1);
        delete rig.page;
    }

    // Share before the engine is held opens the sheet with its empty notice; so does a
    // failed listing.
    void emptySheet()
    {
        CallScreenRig rig;
        // With the join held back, the call has no engine to list sources from when Share is
        // pressed.
        Gate& join = rig.engines->hold(QStringLiteral("joinChannel"));
        rig.open(rig.startOutgoing(true));
        rig.press(B::share);
        QVERIFY(QTest::qWaitFor([&] { return rig.page->picker()->state() == ScreenSharePicker::State::empty; }, VelmorTest::patienceMs));
        QVERIFY(rig.page->picker()->isVisible());
        // The key goes to the sheet, which closes by itself; the call behind it carries on and is
        // used again below.
        QTest::keyClick(rig.page->picker(), Qt::Key_Escape);
        QVERIFY(!rig.page->picker()->isVisible());
        // The sheet's own way out, for the pointer.
        rig.press(B::share);
        QTRY_VERIFY(rig.page->picker()->isVisible());
        auto* cancel = rig.page->picker()->findChild<QToolButton*>(QStringLiteral("screenShareCancel"));
        QVERIFY(cancel);
        QTRY_VERIFY(cancel->isVisible());
        QCOMPARE(cancel->accessibleName(), QStringLiteral("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!rig.page->picker()->isVisible());
        // Has to come before the wait: the engine does not become available while the join is
        // held.
        join.open();
        QVERIFY(rig.waitForEngine());
        // The engine is there this time but its listing fails; the sheet ends in the same empty
        // state, not in an endless wait.
        rig.engines->fail(QStringLiteral("getScreenCaptureSources"));
        rig.press(B::share);
        QVERIFY(QTest::qWaitFor([&] { return rig.page->picker()->state() == ScreenSharePicker::State::empty; }, VelmorTest::patienceMs));
        delete rig.page;
    }

    void thumbnails()
    {
        ScreenCaptureSourceInfo source = screenSource(1, QString(), false);
        QVERIFY(ScreenShareSourceCard::thumbnailOf(source).isNull());
        // Four bytes a pixel: 2 * 3 * 4 = 24 bytes. They are all equal, so the check does not
        // depend on the order of the colour channels.
        source.thumbImage = ThumbImageBuffer{QByteArray(2 * 3 * 4, char(0x7f)), 2, 3};
        const QImage image = ScreenShareSourceCard::thumbnailOf(source);
        QCOMPARE(image.size(), QSize(2, 3));
        // Column 1, row 2 is the last pixel of the picture, so a wrong row length or a short copy
        // would show here.
        QCOMPARE(image.pixelColor(1, 2).red(), 0x7f);
        // 5 bytes cannot fill the 24 that 2 by 3 pixels need; the result is a null image, not a
        // read past the buffer.
        source.thumbImage = ThumbImageBuffer{QByteArray(5, char(1)), 2, 3};
        QVERIFY(ScreenShareSourceCard::thumbnailOf(source).isNull());
        // A width of zero gives a null image as well, even though an empty buffer matches the size
        // it works out to.
        source.thumbImage = ThumbImageBuffer{QByteArray(), 0, 3};
        QVERIFY(ScreenShareSourceCard::thumbnailOf(source).isNull());
        ScreenCaptureSourceInfo window;
        window.type = Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeWindow;
        window.sourceId = 5;
        // With no name the subtitle tells the kind of source; a name, trimmed of its blanks, takes
        // its place.
        QCOMPARE(ScreenShareSourceCard::subtitleOf(window), QStringLiteral("Application window"));
        window.sourceName = QStringLiteral(" Editor ");
        QCOMPARE(ScreenShareSourceCard::subtitleOf(window), QStringLiteral("Editor"));
    }

    // A call that rings while a dialog is open over the window (window-modal, as every
    // workspace dialog is) lies above it and takes the input: Answer, then End, reach the
    // server, and the dialog is still open, with what it held, once the call has closed.
    void ringsOverAnOpenDialog_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("answer, then end") << true;
        QTest::newRow("decline") << false;
    }
    void ringsOverAnOpenDialog()
    {
        QFETCH(bool, answer);
        CallScreenRig rig;
        auto* dialog = new QDialog(&rig.window);
        auto* typed = new QLineEdit(dialog);
        typed->setText(QStringLiteral("A caption I was writing"));
        // open() makes the dialog window-modal and returns at once, unlike exec(), so the test can
        // go on and present the call over it.
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The flag turns true when the host's presentation completes. It is shared, so it can be
        // read after the page has gone.
        const std::shared_ptr<bool> done = rig.present(rig.newController(rig.ringIncoming(false)));
        QVERIFY(rig.page);
        QVERIFY(QTest::qWaitForWindowExposed(rig.page));
        const QString callId = rig.call().seed().callId();
        if (answer) {
            rig.pressAsUser(B::answer);
            // Waits for both the answer at the server and the engine, so that End meets a call
            // that is properly under way.
            QVERIFY(QTest::qWaitFor([&] { return rig.client.answers == 1 && rig.call().engine(); }, VelmorTest::patienceMs));
            rig.pressAsUser(B::end);
            QVERIFY(QTest::qWaitFor([&] { return !rig.client.hangUps.isEmpty(); }, VelmorTest::patienceMs));
            // The prefix shows which request was made: "end:" after an answer, "decline:" for a
            // call that was still ringing.
            QCOMPARE(rig.client.hangUps, QStringList{QStringLiteral("end:") + callId});
        } else {
            rig.pressAsUser(B::decline);
            QVERIFY(QTest::qWaitFor([&] { return !rig.client.hangUps.isEmpty(); }, VelmorTest::patienceMs));
            QCOMPARE(rig.client.hangUps, QStringList{QStringLiteral("decline:") + callId});
        }
        QVERIFY(QTest::qWaitFor([&] { return *done; }, VelmorTest::patienceMs));
        QVERIFY(dialog->isVisible());
        // Once the page has gone, the dialog must be the active modal widget again, or it would be
        // visible but no longer take the input.
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        QCOMPARE(typed->text(), QStringLiteral("A caption I was writing"));
    }

    // The host shows the page over the whole window and completes when it has closed; when
    // the window goes first, it completes too.
    void hostCompletes()
    {
        CallScreenRig rig;
        const std::shared_ptr<bool> presented = rig.present(rig.newController(rig.startOutgoing(false)));
        QVERIFY(rig.page);
        // The page is a window of its own, so its geometry is in screen coordinates. The rectangle
        // is worked out at each call, because the window is resized between the two comparisons.
        const auto over = [&rig] { return QRect(rig.window.mapToGlobal(QPoint(0, 0)), rig.window.size()); };
        QCOMPARE(rig.page->geometry(), over());
        rig.window.resize(900, 640);
        QCOMPARE(rig.page->geometry(), over());
        QCOMPARE(rig.view().geometry(), rig.page->rect());
        awaitTask(rig.call().end());
        QVERIFY(QTest::qWaitFor([&] { return *presented; }, VelmorTest::patienceMs));
        // Completion comes first and the page is destroyed a little later, so its absence among
        // the window's children is waited for separately.
        QVERIFY(QTest::qWaitFor([&] { return rig.window.findChild<CallSessionPage*>() == nullptr; }, VelmorTest::patienceMs));

        // Held by a pointer so the window can be destroyed while its host lives on; the
        // presentation must then complete without the page having closed in the usual way.
        auto gone = std::make_unique<QWidget>();
        CallSessionScreenHost second(gone.get());
        const std::shared_ptr<bool> again = rig.present(rig.newController(rig.startOutgoing(false)), &second);
        QVERIFY(!*again);
        gone.reset();
        QVERIFY(QTest::qWaitFor([&] { return *again; }, VelmorTest::patienceMs));
    }

    // ---- The program or the workspace going away ----

    // A call that is not over is hung up as End would hang it up, once, and quitting waits
    // for the server only a little.
    void hangsUpWhenTheProgramGoes_data()
    {
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("status");
        QTest::newRow("outgoing, ringing") << false << false << "chatCallCancel" << "canceled";
        QTest::newRow("incoming, ringing") << true << false << "chatCallDecline" << "declined";
        QTest::newRow("outgoing, connecting") << false << true << "chatCallEnd" << "ended";
        QTest::newRow("incoming, live") << true << true << "chatCallEnd" << "ended";
    }
    // Brings the call to the row's stage, has the host hang it up as at exit, and checks the
    // endpoint and the status the server recorded. Which request goes out depends on the stage:
    // cancel or decline while it rings, end once it was answered.
    void hangsUpWhenTheProgramGoes()
    {
        QFETCH(bool, incoming);
        QFETCH(bool, answered);
        QFETCH(QString, endpoint);
        QFETCH(QString, status);
        CallScreenRig rig;
        const ChatCallSessionSeed seed = incoming ? rig.ringIncoming(true) : rig.startOutgoing(true);
        const std::shared_ptr<bool> done = rig.present(rig.quickController(seed));
        QVERIFY(rig.page);
        if (incoming && answered)
            rig.press(B::answer);
        // An incoming call that still rings has no engine, so waiting for one in that row would
        // run into the time limit.
        if (!incoming || answered) {
            QVERIFY(rig.waitForEngine());
            rig.engine()->fireJoinChannelSuccess();
        }
        // For an outgoing call the answer comes from the other side: the server's status is
        // changed, and the call moves to connecting once it learns of it.
        if (answered && !incoming) {
            rig.server->setCallStatus(seed.callId(), QStringLiteral("answered"));
            QVERIFY(QTest::qWaitFor([&] { return rig.call().phase() == Phase::connecting; }, VelmorTest::patienceMs));
        }
        if (answered && incoming) {
            rig.engine()->fireUserJoined(3);
            QCOMPARE(rig.call().phase(), Phase::active);
        }
        // Nothing may have been hung up on the way here, or the counts of one below would prove
        // nothing.
        QVERIFY(rig.client.hangUps.isEmpty());

        QElapsedTimer clock;
        clock.start();
        rig.host.hangUpOpenCallsAndWait();
        QVERIFY(clock.elapsed() < CallSessionScreenHost::exitHangUpLimit.count());
        // Checked without a wait: by the time the host's blocking call returns, the request has to
        // be at the server already.
        QCOMPARE(int(rig.dev().requestsFor(endpoint).size()), 1);
        const DevCall* record = rig.dev().store().call(seed.callId().toLongLong());
        QVERIFY(record);
        QCOMPARE(record->status, status);
        // Never twice: not when asked again, not when the screen goes with its window.
        QCOMPARE(rig.host.hangUpOpenCalls(), 0);
        rig.host.hangUpOpenCallsAndWait();
        delete rig.page;
        QVERIFY(QTest::qWaitFor([&] { return *done; }, VelmorTest::patienceMs));
        QCOMPARE(rig.client.hangUps.size(), 1);
        QCOMPARE(int(rig.dev().requestsFor(endpoint).size()), 1);
    }

    // The program's quit closes every window first: the call's lets it close (as a back
    // request it would hold the quit up), and the one request is the hang-up as the program
    // goes; should the quit not go ahead, the call ends as with End.
    void quitClosesTheScreen_data()
    {
        QTest::addColumn<bool>("goesAhead");
        QTest::newRow("the program goes") << true;
        QTest::newRow("the quit is called off") << false;
    }
    void quitClosesTheScreen()
    {
        QFETCH(bool, goesAhead);
        QuitStopper stopper;
        // Installed before the rig exists, so that filters set up later are asked first and see
        // the quit. As the stopper is declared ahead of the rig, it also outlives it.
        QCoreApplication::instance()->installEventFilter(&stopper);
        CallScreenRig rig;
        const ChatCallSessionSeed seed = rig.startOutgoing(false);
        const std::shared_ptr<bool> done = rig.present(rig.quickController(seed));
        QVERIFY(rig.page);
        QVERIFY(rig.waitForEngine());
        // Sent by hand, since a real quit would close the windows and end the test run; the
        // stopper swallows it after the other filters.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        // As the quit closes each window.
        QVERIFY(rig.page->close());
        QVERIFY(!rig.page->isVisible());
        // In the other row nobody hangs up: the call has to end by itself after the quit that
        // never happened, with the same single cancel.
        if (goesAhead)
            rig.host.hangUpOpenCallsAndWait();
        QTRY_COMPARE(rig.call().phase(), Phase::ended);
        QTRY_COMPARE(rig.client.hangUps, QStringList{QStringLiteral("cancel:") + seed.callId()});
        // Leaves time for a second hang-up to appear, as the comparison above passes as soon as
        // the first one is there.
        QTest::qWait(100);
        QCOMPARE(rig.client.hangUps.size(), 1);
        // The host hears the screen has closed, as after End.
        QVERIFY(QTest::qWaitFor([&] { return *done; }, VelmorTest::patienceMs));
    }

    // A slow server holds the quit no longer than the limit; the request has gone out. A call
    // that is over already asks nothing.
    void exitHangUpIsBounded()
    {
        CallScreenRig rig;
        const std::shared_ptr<bool> done = rig.present(rig.quickController(rig.startOutgoing(false)));
        QVERIFY(rig.page);
        // The server answers after 2000 ms, far beyond the 300 ms limit given below, so the wait
        // can end only through the limit.
        rig.dev().setFault(QStringLiteral("chatCallCancel"), DevServerFault::delay(2000));
        QElapsedTimer clock;
        clock.start();
        rig.host.hangUpOpenCallsAndWait(std::chrono::milliseconds(300));
        // The lower bound shows that the host did wait for the server, with 50 ms to spare for the
        // timer. The upper one, well under the 2000 ms, shows it gave up before the answer.
        QVERIFY(clock.elapsed() >= 250);
        QVERIFY(clock.elapsed() < 1500);
        QCOMPARE(int(rig.dev().requestsFor(QStringLiteral("chatCallCancel")).size()), 1);
        delete rig.page;
        QVERIFY(QTest::qWaitFor([&] { return *done; }, VelmorTest::patienceMs));

        CallScreenRig ended;
        const std::shared_ptr<bool> shown = ended.present(ended.quickController(ended.startOutgoing(false)));
        QVERIFY(ended.page);
        // The other party declines at the server, so the call ends without any action on this side
        // and leaves nothing to hang up.
        ended.server->setCallStatus(ended.call().seed().callId(), QStringLiteral("declined"));
        QVERIFY(QTest::qWaitFor([&] { return ended.call().phase() == Phase::ended; }, VelmorTest::patienceMs));
        QCOMPARE(ended.host.hangUpOpenCalls(), 0);
        QVERIFY(ended.client.hangUps.isEmpty());
        delete ended.page;
        QVERIFY(QTest::qWaitFor([&] { return *shown; }, VelmorTest::patienceMs));
    }
};

// Supplies main() with an application object. The class is declared in a source file and has
// Q_OBJECT, so its generated meta-object code has to be included after it.
QTEST_MAIN(TstCallScreen)
#include "tst_call_screen.moc"
