/*
 * Runs schedules, lists of named steps that mix what a member does with how the server answers,
 * and fails when a run reports a broken invariant. WorkspaceSchedule generates a schedule from a
 * seed or parses it from text, runs it, and can shrink and describe a failing one. Four checks
 * feed it: seeded random schedules, one taken from the environment, fixed rows, and fixed rows run
 * with the strict setting on. That setting is one value shared by all of them, so the check that
 * changes it has to put it back.
 */
#include <QTest>

#include "core/network/api_logger.h"
#include "support/workspace_schedule.h"
#include "translations/app_translations.h"

// Seeded schedules of what the member and the server do at once, against the real workspace;
// and the schedules that once broke an invariant, kept as rows.
class TstWorkspaceSchedule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ApiLogger::setSink([](const QString&) {});
        AppTranslations::setCurrentLocale(AppTranslations::fallbackLocale());
    }

    // VELMOR_SIM_RUNS runs more schedules, VELMOR_SIM_SEED starts from another seed,
    // VELMOR_SIM_STEPS makes them longer (long enough for three things at once by default);
    // more than about 150 need QTEST_FUNCTION_TIMEOUT raised. VELMOR_SIM_STRICT=1 checks lost
    // answers as the outbox will keep them; VELMOR_SIM_SKIP="words;..." leaves out the
    // invariants named so; VELMOR_SIM_TRACE=1 writes down the requests after every step.
    void randomSchedulesKeepEveryInvariant()
    {
        // A value that is not a number reads as 0, which means no schedules at all; only an unset
        // variable gives the 30.
        const int runs = qEnvironmentVariableIsSet("VELMOR_SIM_RUNS") ? qEnvironmentVariableIntValue("VELMOR_SIM_RUNS") : 30;
        // Unreadable text gives seed 0, not the default 1. The seeds that follow are consecutive:
        // seed 500 with 10 runs covers 500 to 509.
        const quint64 first =
            qEnvironmentVariableIsSet("VELMOR_SIM_SEED") ? qEnvironmentVariable("VELMOR_SIM_SEED").toULongLong() : 1;
        const int length =
            qEnvironmentVariableIsSet("VELMOR_SIM_STEPS") ? qEnvironmentVariableIntValue("VELMOR_SIM_STEPS") : 24;
        // To run one reported seed again, start from it with a single run and keep the same step
        // count, because the length goes into generate together with the seed.
        for (quint64 seed = first; seed < first + quint64(runs); ++seed) {
            const QList<WorkspaceSchedule::Step> steps = WorkspaceSchedule::generate(seed, length);
            const WorkspaceSchedule::Failure failure = WorkspaceSchedule::run(steps);
            if (!failure.failed())
                continue;
            // Shrinking works on the steps, not on the seed, so no seed stands for the shorter
            // schedule and the message has to print it in full.
            const QList<WorkspaceSchedule::Step> shrunk = WorkspaceSchedule::shrink(steps);
            // The shrunk schedule is run once more because it can fail at another step, or on
            // another invariant, than the long one. If this run does not fail, the message falls
            // back to the first failure and the full schedule, so the invariant, the step number
            // and the printed steps belong together.
            const WorkspaceSchedule::Failure again = WorkspaceSchedule::run(shrunk);
            // QFAIL leaves the function, so the first broken seed ends the check and later seeds
            // are not tried. Steps are counted from 0 inside and from 1 in the message: index 4 is
            // printed as step 5.
            QFAIL(qPrintable(QStringLiteral("seed %1 broke \"%2\" after step %3 of:\n%4")
                                 .arg(seed)
                                 .arg(again.failed() ? again.what : failure.what)
                                 .arg((again.failed() ? again.step : failure.step) + 1)
                                 .arg(WorkspaceSchedule::describe(again.failed() ? shrunk : steps))));
        }
    }

    // VELMOR_SIM_SCHEDULE="step; step 12; ..." replays a hand-written schedule, as a row would.
    void scheduleFromTheEnvironment()
    {
        // QSKIP leaves the function and reports the check as skipped, so an ordinary run does not
        // count it as passed.
        if (!qEnvironmentVariableIsSet("VELMOR_SIM_SCHEDULE"))
            QSKIP("VELMOR_SIM_SCHEDULE is not set");
        // A closing semicolon adds no empty step: "type; send text;" gives two pieces. The second
        // keeps the space in front of it, and parse receives it that way.
        const QStringList lines = qEnvironmentVariable("VELMOR_SIM_SCHEDULE").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const QList<WorkspaceSchedule::Step> schedule = WorkspaceSchedule::parse(lines);
        // Each piece has to have become one step. A different count stops the check here, before a
        // schedule other than the one written is run.
        QCOMPARE(schedule.size(), lines.size());
        const WorkspaceSchedule::Failure failure = WorkspaceSchedule::run(schedule);
        QVERIFY2(!failure.failed(), qPrintable(QStringLiteral("step %1: %2").arg(failure.step + 1).arg(failure.what)));
    }

    // Schedules the random ones found, shrunk, one row per fault.
    void foundSchedulesHold_data()
    {
        // The steps of a row run in the order written, and that order is what a row is about:
        // whatever stands between "send text" and "answer" happens while the send is still on its
        // way. Moving a step usually makes a different case, even with the same words in the list.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a text sent and answered") << QStringList{"open 0", "type", "send text", "answer"};
        // The first "voice note" starts the recording and the second stops it, so the upload
        // begins at the second. "open 1" and "type" come before any answer, which puts a new draft
        // in place while the note is still uploading. Two answers follow, one for the upload and
        // one for the message.
        QTest::newRow("a note's caption is not the draft of the conversation opened during its upload")
            << QStringList{"open 0", "voice note", "voice note", "open 1", "type", "answer", "answer"};
        // There is typing on both sides of the stop. Only the words from before the second "voice
        // note" may become the caption; the later ones stay in the composer.
        QTest::newRow("a note's caption is what the composer held at the stop")
            << QStringList{"open 0", "voice note", "type", "voice note", "type", "answer", "answer"};
        // The refusal comes before "type", so the draft is newer than the kept note when "take the
        // offer" retries it.
        QTest::newRow("Retry on a kept note does not take the draft of now")
            << QStringList{"open 0", "voice note", "voice note", "refuse", "type", "take the offer", "answer", "answer"};
        // The refusal comes after "open 1", so the failure belongs to a conversation that is no
        // longer on screen.
        QTest::newRow("a picture failing after the member moved on is kept")
            << QStringList{"open 0", "type", "gif", "open 1", "refuse"};
        QTest::newRow("a file whose upload answer was lost is kept")
            << QStringList{"open 0", "attachment", "open 1", "lose the answer"};
        // The failing refresh is set up after the send and before its answer: the send itself goes
        // through and only the list read after it fails.
        QTest::newRow("a failed list refresh after a send is not the send's")
            << QStringList{"open 0", "type", "send text", "fail the next list refresh", "answer"};
        // The closing poll is needed: it brings the page from which the edit's true outcome is
        // learned.
        QTest::newRow("an edit whose answer was lost is reconciled by the next page")
            << QStringList{"open 0", "type", "send text", "answer", "edit", "lose the answer", "poll"};
        // Two requests are on their way, the upload and then the edit. The 0 picks the older one,
        // the upload, and the plain "answer" that follows is left for the edit.
        QTest::newRow("an upload's lost answer shown beside an edit that went through is the upload's")
            << QStringList{"open 0", "type", "send text", "answer", "attachment", "edit", "lose the answer 0", "answer"};
        // The number after a step is parsed as part of it, so changing one can turn the row into
        // another case without any error.
        QTest::newRow("the next workspace's failed first load shown as a handed-over send goes through is the load's")
            << QStringList{"gif 798", "answer 604", "fail the next list refresh 380", "sign out and in 335", "answer 873"};
        // Both losses are written with 0: once the first request is gone, the other one has moved
        // to that place.
        QTest::newRow("an edit and an upload whose answers were both lost")
            << QStringList{"open 0", "attachment", "edit", "open 0", "lose the answer 0", "lose the answer 0"};
        QTest::newRow("a failed list refresh after an edit is not the edit's")
            << QStringList{"open 0", "type", "send text", "answer", "edit", "fail the next list refresh", "answer"};
        // There is no poll here. Going to another conversation and back is what loads the server's
        // copy of the text before the second "send text".
        QTest::newRow("a text whose answer was lost is reconciled when its conversation comes back")
            << QStringList{"open 0", "type", "send text", "lose the answer", "open 1", "open 0", "send text", "answer"};
        // The poll falls between "edit" and its answer, so the lost text is found while the
        // composer is in use for the edit. If the end of the edit restored the old draft, the next
        // "send text" would send the words a second time.
        QTest::newRow("a text whose answer was lost, reconciled during an edit, does not come back when the edit ends")
            << QStringList{"open 0", "type", "send text", "lose the answer", "edit", "poll", "answer", "send text", "answer"};
        // After a lost answer the server may already have the text, so the second "send text" must
        // first find out and not simply repeat it.
        QTest::newRow("a text whose answer was lost is not sent again blindly")
            << QStringList{"type", "send text", "lose the answer", "send text", "answer"};
        QTest::newRow("a text whose answer was lost and then written on is not sent again blindly")
            << QStringList{"type", "send text", "lose the answer", "type", "send text", "answer"};
        QTest::newRow("a text whose answer was lost is not sent again blindly after a sign-out")
            << QStringList{"type", "send text", "lose the answer", "sign out and in", "send text", "answer"};
        // Differs from the row before in the order alone: there the answer is lost before the
        // sign-out, here after it, when the send has already been handed over to outlive its
        // workspace.
        QTest::newRow("a text handed over at a sign-out whose answer was lost is not sent again blindly")
            << QStringList{"type", "send text", "sign out and in", "lose the answer", "send text", "answer"};
        // The counterpart of the lost answers above: here the request never reached the server, so
        // the second send has to go out. To the sender both look the same at first, and a rule
        // that blocked each repeat would lose this text.
        QTest::newRow("a text that did not arrive is sent again")
            << QStringList{"type", "send text", "drop before handling", "send text", "answer"};
        QTest::newRow("a text sent during a sign-out does not come back as a draft")
            << QStringList{"open 0", "type", "send text", "sign out and in", "answer", "open 0", "send text", "answer"};
        QTest::newRow("a text handed over at a sign-out is not sent again while on its way")
            << QStringList{"open 0", "type", "send text", "sign out and in", "open 0", "send text", "answer", "answer"};
        QTest::newRow("a text handed over at a sign-out and written on is not sent again while on its way")
            << QStringList{"open 0", "type", "send text", "sign out and in", "open 0", "type", "send text", "answer", "answer"};
        // Here the second "send text" comes while the first is still open and must not go out. The
        // refusal then settles the first as failed, and from that point the third one is a proper
        // send.
        QTest::newRow("a text handed over at a sign-out is the member's to send once its send failed")
            << QStringList{"open 0", "type", "send text", "sign out and in", "open 0", "send text", "refuse", "send text", "answer"};
        QTest::newRow("a search started during a poll keeps its rows")
            << QStringList{"open 1", "search during a poll 0", "poll", "search during a poll 2", "poll"};
        QTest::newRow("a search opens a row its list shows")
            << QStringList{"open 3", "search 1", "clear the search", "search 5"};
        QTest::newRow("a block whose list refresh failed is not shown as failed")
            << QStringList{"open 0", "block or unblock", "fail the next list refresh", "answer", "answer"};
        QTest::newRow("an unblock in the settings after a block from the panel")
            << QStringList{"open 0", "block or unblock", "answer", "answer", "open blocked users", "answer",
                           "unblock in settings", "answer", "answer"};
        // The second "block or unblock" is the unblock, and its answer is lost only after "open 1"
        // has left the conversation. The two answers at the end let the reads through by which the
        // server's state can decide.
        QTest::newRow("an unblock whose answer was lost after the member moved on is judged by the server")
            << QStringList{"open 0", "block or unblock", "answer", "answer", "answer", "open blocked users", "answer",
                           "block or unblock", "open 1", "lose the answer", "answer", "answer"};
        QTest::newRow("a GIF picked while a text is on its way does not take the text as its caption")
            << QStringList{"type 973", "send text 222", "gif 480", "answer 544", "answer 59", "answer 283"};
        // The reverse of the row above: the GIF takes the typed words first, and "send text" comes
        // after its upload was answered but before its message was. The words are then already on
        // their way as a caption.
        QTest::newRow("a text sent while a GIF carries the same words as its caption is not sent twice")
            << QStringList{"type 973", "gif 480", "answer 544", "send text 222", "answer 59", "answer 283"};
        QTest::newRow("a reply whose answer was lost is not sent again")
            << QStringList{"open support", "open a ticket", "write a reply", "send the reply", "lose the answer",
                           "send the reply", "answer"};
        QTest::newRow("a ringing call is declined at an account switch")
            << QStringList{"incoming call", "switch account", "answer"};
        // A refused decline is tried again, so it takes three refusals before the failure may be
        // told. With fewer, the row would end while a try is still open.
        QTest::newRow("a ringing call the switch could not decline says so")
            << QStringList{"incoming call", "switch account", "refuse", "refuse", "refuse"};
        QTest::newRow("the next account's call waits for the old account's screen")
            << QStringList{"incoming call", "switch account", "incoming call", "answer", "incoming call"};
        QTest::newRow("a GIF whose send fails after a sign-out is kept for the next workspace")
            << QStringList{"gif", "answer", "sign out and in", "refuse"};
        QTest::newRow("a GIF whose send fails after a sign-out is named in the next workspace's other conversation")
            << QStringList{"gif", "answer", "sign out and in", "open 1", "refuse"};
        QTest::newRow("a GIF whose upload answer is lost after a switch away and back is named")
            << QStringList{"gif", "switch account", "switch account", "lose the answer"};
        QTest::newRow("a call ended before a sign-out is followed through its tries")
            << QStringList{"incoming call", "end the call", "sign out and in", "drop before handling"};
        QTest::newRow("an unblock in the settings whose answer was lost is judged by the server's list")
            << QStringList{"open blocked users", "answer", "unblock in settings", "lose the answer", "answer"};
        QTest::newRow("a block made after its workspace went shows in the next one")
            << QStringList{"block or unblock", "sign out and in", "answer"};
        QTest::newRow("a call ringing at a sign-out does not ring again while its decline is on its way")
            << QStringList{"incoming call", "answer", "sign out and in", "answer", "answer"};
        QTest::newRow("an answered call the sign-out could not end is ended by the next workspace")
            << QStringList{"incoming call", "answer the call", "answer", "sign out and in", "refuse", "refuse",
                           "refuse"};
        QTest::newRow("an answered call ended just before a sign-out that could not end it")
            << QStringList{"incoming call", "answer the call", "answer", "end the call", "sign out and in", "refuse",
                           "refuse", "refuse"};
        // Six refusals: three use up the tries of the sign-out and three those of the next
        // workspace. The snack is due only after both have given up.
        QTest::newRow("a call neither the sign-out nor the next workspace could end is told in a snack")
            << QStringList{"incoming call", "answer the call", "answer", "sign out and in", "refuse", "refuse",
                           "refuse", "refuse", "refuse", "refuse"};
        // The three refusals meet the sign-out's tries while the other account is on screen. The
        // second switch returns to the account the call belongs to, where one try is refused and
        // the next gets through.
        QTest::newRow("a call the sign-out could not end waits for its account across a switch")
            << QStringList{"incoming call", "answer the call", "answer", "sign out and in", "switch account",
                           "refuse", "refuse", "refuse", "switch account", "refuse", "answer"};
        QTest::newRow("an edit answered after a search closed its conversation leaves edit mode")
            << QStringList{"edit 953", "search 803", "answer 422"};
        QTest::newRow("an edit answered after its conversation was left and opened again keeps the draft there")
            << QStringList{"type 862", "edit 71", "open 463", "clear the search 944", "answer 144"};
        // This row and the next form a pair: words lost as a caption and sent as a text, then the
        // other way round. The check for a repeat has to go by the words, whichever kind of
        // message carried them.
        QTest::newRow("a GIF's caption whose answer was lost is not sent again as a text")
            << QStringList{"type", "gif", "answer", "lose the answer", "send text", "answer"};
        QTest::newRow("a text whose answer was lost is not sent again as a GIF's caption")
            << QStringList{"type", "send text", "lose the answer", "gif", "answer", "answer"};
        QTest::newRow("a file picked while a lost text is looked for, then another conversation, is kept")
            << QStringList{"type", "send text", "lose the answer", "attachment", "open 1", "answer", "answer"};
        QTest::newRow("a voice note's caption whose answer was lost is not sent again as a text")
            << QStringList{"type", "voice note", "voice note", "answer", "lose the answer", "send text", "answer"};
        QTest::newRow("a text whose answer was lost is not sent again as a voice note's caption")
            << QStringList{"type", "send text", "lose the answer", "voice note", "voice note", "answer", "answer"};
        QTest::newRow("two voice notes of one schedule are told apart")
            << QStringList{"gif 241", "switch account 296", "voice note 109", "type 117", "incoming call 936",
                           "answer the call 760", "clear the search 964", "lose the answer 447", "voice note 342",
                           "edit 458", "answer 340", "answer 608", "sign out and in 321", "voice note 310",
                           "voice note 373"};
        QTest::newRow("Enter does nothing while a voice note uploads")
            << QStringList{"type", "voice note", "voice note", "send text", "answer", "answer", "answer"};
        QTest::newRow("a blocked list whose reload failed says so and keeps its rows")
            << QStringList{"block or unblock 866", "edit 817", "lose the answer 526", "block or unblock 569",
                           "answer 111", "answer 116", "lose the answer 919", "lose the answer 221"};
        // The send and then the delete are on their way. "answer 1" settles the delete first, so
        // the older send is answered when its conversation is already gone.
        QTest::newRow("words of a conversation the member deleted while they were on their way")
            << QStringList{"open 0", "type", "send text", "delete the conversation", "answer 1", "answer 0"};
        // The held page was read before the pin changed. "answer 1" lets the change through and
        // "answer 0" then delivers the older page, which still shows the former state. If the page
        // came first, there would be nothing to protect.
        QTest::newRow("a poll page read before an unpin does not put the pin back")
            << QStringList{"open 0", "hold the next list page", "poll", "pin", "answer 1", "answer 0"};
        QTest::newRow("a poll page read before an archive does not take the mark back")
            << QStringList{"open 0", "hold the next list page", "poll", "archive", "answer 1", "answer 0"};
        QTest::newRow("a call whose End cannot reach the server closes its screen and is ended later")
            << QStringList{"incoming call", "answer the call", "answer", "end the call", "refuse", "refuse", "refuse",
                           "refuse", "refuse", "refuse"};
        // Same start as the row before, where all six tries are refused. Here the first three fail
        // and the fourth gets through, so the call has to end on the server although its screen
        // has closed.
        QTest::newRow("a call whose End cannot reach the server is ended by the next try")
            << QStringList{"incoming call", "answer the call", "answer", "end the call", "refuse", "refuse", "refuse",
                           "answer"};
        QTest::newRow("a ticket is sent while the ticket list cannot be read")
            << QStringList{"open support", "fail the ticket list", "create a ticket", "answer"};
        // The other side makes two changes. The held page carries only the first, "refresh" loads
        // the conversation with both, and the last "answer" releases the older page, which must
        // not undo the second change.
        QTest::newRow("a change-feed page read before a reload does not put back an older copy")
            << QStringList{"open 0", "the other side edits, deletes or reacts 0", "hold the next change-feed page", "poll",
                           "the other side edits, deletes or reacts 0", "refresh", "answer"};
        QTest::newRow("a workspace whose contacts could not be read after a switch offers Retry")
            << QStringList{"fail the next read 3", "switch account", "take the offer"};
        QTest::newRow("a message the member deleted goes once its answer came")
            << QStringList{"open 0", "type", "send text", "answer", "delete my message", "answer", "poll"};
        QTest::newRow("a reaction, a pin and a story answered")
            << QStringList{"open 0", "react", "react", "answer", "pin", "answer", "publish a story", "answer", "answer"};
        QTest::newRow("a third account, a switch to it, and its removal")
            << QStringList{"add an account", "switch account 1", "open 0", "type", "send text", "answer",
                           "switch account 0", "remove an account 1"};
        QTest::newRow("the other side's messages elsewhere and in the open conversation")
            << QStringList{"open 0", "a message elsewhere", "the other side edits, deletes or reacts 4",
                           "the other side edits, deletes or reacts 8", "poll", "open 1", "poll"};
        // This row and the next three send the same words as a text and as the caption of a GIF, a
        // file and a voice note, and try to send them again after two switches. The request from
        // before the switches still counts. The three with an upload need one more answer, because
        // the upload is answered before the message.
        QTest::newRow("a text on its way through a switch away and back is not sent again")
            << QStringList{"type", "send text", "switch account", "switch account", "send text", "answer", "answer"};
        QTest::newRow("a GIF's caption on its way through a switch away and back is not sent again")
            << QStringList{"type", "gif", "switch account", "switch account", "send text", "answer", "answer", "answer"};
        QTest::newRow("a file's caption on its way through a switch away and back is not sent again")
            << QStringList{"type", "attachment", "switch account", "switch account", "send text", "answer", "answer",
                           "answer"};
        QTest::newRow("a voice note's caption on its way through a switch away and back is not sent again")
            << QStringList{"type", "voice note", "voice note", "switch account", "switch account", "send text", "answer",
                           "answer", "answer"};
        // The answer before the sign-out settles the upload, so only the message with the caption
        // is open when the workspace goes. It is answered in the next workspace, where the last
        // "send text" must find no draft to send.
        QTest::newRow("a voice note's caption taken after a sign-out does not come back as a draft")
            << QStringList{"open 0", "type", "voice note", "voice note", "answer", "sign out and in", "answer", "open 0",
                           "send text", "answer"};
        QTest::newRow("an answered call the member ended")
            << QStringList{"incoming call", "answer the call", "answer", "end the call", "lose the answer"};
    }
    // Runs each row with the strict setting as it stands, unlike outboxSchedulesHold, which turns
    // it on for its own runs.
    void foundSchedulesHold()
    {
        QFETCH(QStringList, steps);
        const QList<WorkspaceSchedule::Step> schedule = WorkspaceSchedule::parse(steps);
        // Without this check a row with a mistyped step could pass after running fewer steps than
        // it lists.
        QCOMPARE(schedule.size(), steps.size());
        const WorkspaceSchedule::Failure failure = WorkspaceSchedule::run(schedule);
        // The printed number counts from 1, so it can be matched directly with the row: step 1 is
        // the first entry of its list.
        QVERIFY2(!failure.failed(), qPrintable(QStringLiteral("step %1: %2").arg(failure.step + 1).arg(failure.what)));
    }

    // Changes whose answer was lost, or made across a switch, checked as strictly as the
    // account's outbox holds them. A row whose fault is still open says so and is expected to fail.
    void outboxSchedulesHold_data()
    {
        QTest::addColumn<QStringList>("steps");
        // An empty text means the row has to pass. Any other text marks the row as expected to
        // fail and is printed as the reason.
        QTest::addColumn<QString>("openFault");
        // The same steps stand in foundSchedulesHold_data; what differs here is the strict check.
        QTest::newRow("a text on its way across a switch away and back is not sent twice")
            << QStringList{"type", "send text", "switch account", "switch account", "send text", "answer", "answer"}
            << QString();
        // The first "answer" belongs to the request that comes before publishing, so the loss
        // falls on the publish itself.
        QTest::newRow("a story whose publish answer was lost is not shown failed")
            << QStringList{"publish a story", "answer", "lose the answer"} << QString();
        // The answer is lost, not refused, so the reaction may stand on the server, and taking it
        // off the screen would show a failure nobody reported. The unpin in the next row follows
        // the same rule.
        QTest::newRow("a reaction whose answer was lost is not rolled back")
            << QStringList{"open 0", "react", "lose the answer"} << QString();
        QTest::newRow("an unpin whose answer was lost is not rolled back")
            << QStringList{"open 0", "pin", "lose the answer"} << QString();
        QTest::newRow("a delete whose answer was lost is not shown failed")
            << QStringList{"open 0", "type", "send text", "answer", "delete my message", "lose the answer", "poll"}
            << QString();
        // "open 546" reads the conversation again between the reaction and its answer; with the
        // answer first, the page read would already contain the reaction.
        QTest::newRow("a reaction answered after a reload of its conversation stays shown")
            << QStringList{"react 852", "open 546", "answer 760"}
            << QString("a conversation read while a reaction is on its way drops the reaction on screen");
        QTest::newRow("a block whose conversation reload failed is not shown as failed")
            << QStringList{"block or unblock 777", "fail the next read 460", "answer 385"}
            << QString("the block's reload of its conversation puts its failure under the composer");
    }
    void outboxSchedulesHold()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, openFault);
        const QList<WorkspaceSchedule::Step> schedule = WorkspaceSchedule::parse(steps);
        // Stands before the expected failure is announced, so a mistyped step fails openly even in
        // a row that is marked as still open.
        QCOMPARE(schedule.size(), steps.size());
        // The old value is put back straight after the run, ahead of the macros below. QVERIFY2
        // leaves the function when it fails, and a restore placed after it would be skipped,
        // leaving later runs strict.
        const bool was = WorkspaceSchedule::strict;
        WorkspaceSchedule::strict = true;
        const WorkspaceSchedule::Failure failure = WorkspaceSchedule::run(schedule);
        WorkspaceSchedule::strict = was;
        // QEXPECT_FAIL applies to the next check only, so nothing may come between it and
        // QVERIFY2. If a marked row passes after all, Qt Test reports that as a failure, so the
        // text has to be taken out of the row once its fault is gone.
        if (!openFault.isEmpty())
            QEXPECT_FAIL("", qPrintable(QStringLiteral("still open: ") + openFault), Continue);
        QVERIFY2(!failure.failed(), qPrintable(QStringLiteral("step %1: %2").arg(failure.step + 1).arg(failure.what)));
    }
};

// Creates the full application object that fits the linked Qt modules, whereas the notification
// checks make do with a core application.
QTEST_MAIN(TstWorkspaceSchedule)
#include "tst_workspace_schedule.moc"
