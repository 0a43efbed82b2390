/*
 * Takes an Outbox through the life of a queued send: a job is added on its way, then settled as
 * taken, refused or of unknown outcome, and an unknown one has to be looked for before it may go
 * again. The helpers build jobs of account 1 whose newest known message id is 10, message lists
 * from short colon-separated rows, and a stub look that counts its calls. Each test adds first and
 * settles afterwards, because the number that add returns is the handle the later calls use.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/network/transport_exception.h"
#include "features/messenger/presentation/shell/state/outbox.h"
#include "support/await_task.h"

namespace {

using Stand = Outbox::Stand;
using Look = Outbox::Look;

// Shared by the jobs and the queries, so that isBusy, firstIn and filesWaitingIn ask about the
// very owner the jobs were added under.
const Outbox::Owner in105{QStringLiteral("105"), QString()};

Outbox::Job textJob(const QString& words)
{
    Outbox::Job job;
    job.account = QStringLiteral("1");
    job.kind = Outbox::Kind::text;
    job.owner = in105;
    job.composed = words;
    // The lookup rows hang on this 10: ids 8, 9 and 10 are not newer than the send, while 11 is.
    job.newestIdBefore = 10;
    return job;
}

Outbox::Job fileJob(const QString& caption)
{
    // Starting from the text job keeps account, owner and newestIdBefore equal, and the caption
    // lands in composed, so a file job differs by kind and file alone.
    Outbox::Job job = textJob(caption);
    job.kind = Outbox::Kind::attachment;
    job.file = ComposerDrafts::PickedFile{ComposerDrafts::PickedFile::Kind::photo, QStringLiteral("/tmp/pic.png")};
    return job;
}

// "id:user:text[:file]" per message.
ChatMessageList messagesOf(const QStringList& rows)
{
    QList<ChatMessage> messages;
    for (const QString& row : rows) {
        // A row needs at least three parts, since at(2) is read unchecked. "11:1:did it
        // arrive:p.png" gives id 11, user 1, the text and the image p.png, so a text cannot hold a
        // colon itself.
        const QStringList parts = row.split(QLatin1Char(':'));
        ChatMessage::Fields fields{.id = parts.at(0), .userId = parts.at(1), .message = parts.at(2)};
        if (parts.size() > 3)
            fields.image = parts.at(3);
        messages.append(ChatMessage(fields));
    }
    return ChatMessageList(messages);
}

std::exception_ptr failureOf(bool outcomeUnknown)
{
    return std::make_exception_ptr(TransportException(QStringLiteral("no"), outcomeUnknown));
}

// A look that answers `look` and counts how often it was asked.
std::function<QCoro::Task<Look>()> looking(Look look, int& asked)
{
    // The count goes through a reference and the coroutine body reads its captures from the
    // closure, so both the counter and the returned function have to live until the awaited task
    // ends.
    return [look, &asked]() -> QCoro::Task<Look> {
        ++asked;
        co_return look;
    };
}

}  // namespace

class TstOutbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standAfterAFailure()
    {
        QCOMPARE(Outbox::standAfter(failureOf(false)), Stand::refused);
        QCOMPARE(Outbox::standAfter(failureOf(true)), Stand::outcomeUnknown);
        // A std::runtime_error carries no outcomeUnknown flag, so it counts as a plain refusal.
        QCOMPARE(Outbox::standAfter(std::make_exception_ptr(std::runtime_error("x"))), Stand::refused);
    }

    void lookAtMessages_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("look");  // -1: no complete answer yet
        QTest::newRow("nothing newer yet") << false << QStringList{"9:1:hello", "10:2:hi"} << -1;
        QTest::newRow("only the other side wrote since") << false << QStringList{"11:2:hi"} << -1;
        QTest::newRow("newest own holds it") << false << QStringList{"9:1:x", "11:1:did it arrive"} << int(Look::found);
        // An own message above id 10 that holds other words is an answer too: notFound rather than
        // -1, which lets the job go again.
        QTest::newRow("another own text, not it") << false << QStringList{"11:1:something else"} << int(Look::notFound);
        // Id 8 is below 10, so equal words from before the send neither prove it arrived nor prove
        // it missing.
        QTest::newRow("the same words, but older") << false << QStringList{"8:1:did it arrive"} << -1;
        QTest::newRow("a file with its caption") << true << QStringList{"11:1:did it arrive:p.png"} << int(Look::found);
        QTest::newRow("a text of the caption's words is not the file")
            << true << QStringList{"11:1:did it arrive"} << int(Look::notFound);
    }
    void lookAtMessages()
    {
        QFETCH(bool, withFile);
        QFETCH(QStringList, messages);
        QFETCH(int, look);
        const Outbox::Job job = withFile ? fileJob(QStringLiteral("did it arrive")) : textJob(QStringLiteral("did it arrive"));
        // The second argument is the viewer's user id: rows of user 1 count as own, rows of user 2
        // as the other side's.
        const std::optional<Look> seen = Outbox::lookIn(job, QStringLiteral("1"), messagesOf(messages));
        QCOMPARE(seen ? int(*seen) : -1, look);
    }

    // Taken: the words wait for a shown workspace to let them go, once; the job is gone then.
    void takenWordsLeaveOnce()
    {
        Outbox outbox;
        QSignalSpy through(&outbox, &Outbox::wentThrough);
        const quint64 n = outbox.add(textJob(QStringLiteral("see you")));
        QVERIFY(outbox.isBusy(QStringLiteral("1"), {Outbox::Kind::text}, in105));
        QCOMPARE(outbox.firstIn(QStringLiteral("1"), in105, Stand::onItsWay, std::nullopt, QStringLiteral("see you")), n);
        outbox.settle(n, Stand::taken);
        QCOMPARE(through.size(), 1);
        QVERIFY(!outbox.isBusy(QStringLiteral("1"), {Outbox::Kind::text}));
        const QList<Outbox::Job> taken = outbox.takeWordsToLetGo();
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.first().words(), QStringLiteral("see you"));
        QVERIFY(outbox.takeWordsToLetGo().isEmpty());
        QVERIFY(!outbox.find(n));
    }

    // Refused: words stay in their composer (the job goes); a file waits here for the member.
    void refusedStaysWhereItWasMade()
    {
        Outbox outbox;
        const quint64 text = outbox.add(textJob(QStringLiteral("hi")));
        const quint64 file = outbox.add(fileJob(QStringLiteral("look")));
        // Both jobs get the same failure, so the different ends below come from their kind alone.
        outbox.settleAfter(text, failureOf(false), QStringLiteral("no"));
        outbox.settleAfter(file, failureOf(false), QStringLiteral("no"));
        QVERIFY(!outbox.find(text));
        QCOMPARE(outbox.find(file)->stand, Stand::refused);
        QCOMPARE(outbox.find(file)->words(), QStringLiteral("look"));
        // Its caption leaves the composers once, and stays with the file.
        QCOMPARE(outbox.takeWordsToLetGo().size(), 1);
        QVERIFY(outbox.takeWordsToLetGo().isEmpty());
        QCOMPARE(outbox.find(file)->words(), QStringLiteral("look"));
        QCOMPARE(outbox.filesWaitingIn(QStringLiteral("1"), in105), QList<quint64>{file});
        // Same owner but another account: a file of account 1 must not show up under account 2.
        QVERIFY(outbox.filesWaitingIn(QStringLiteral("2"), in105).isEmpty());
        // The first resume puts the refused file back on its way; the second finds it no longer
        // refused and returns false, which keeps one file from being sent twice.
        QVERIFY(outbox.resume(file));
        QVERIFY(!outbox.resume(file));
        QVERIFY(outbox.isOnItsWay(file));
    }

    // Outcome unknown: looked for before anything goes again, never sent blindly.
    void unknownIsLookedForFirst_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<bool>("goes");
        QTest::addColumn<bool>("stillUnknown");
        QTest::newRow("found: taken, nothing goes") << int(Look::found) << false << false;
        QTest::newRow("not there: it goes") << int(Look::notFound) << true << false;
        QTest::newRow("the look failed: nothing goes, it stays unknown") << int(Look::failed) << false << true;
    }
    void unknownIsLookedForFirst()
    {
        QFETCH(int, look);
        QFETCH(bool, goes);
        QFETCH(bool, stillUnknown);
        // A fresh outbox for each kind keeps what the text job left behind out of the file job's
        // checks.
        for (const bool withFile : {false, true}) {
            Outbox outbox;
            const quint64 n = outbox.add(withFile ? fileJob(QStringLiteral("w")) : textJob(QStringLiteral("w")));
            outbox.settleAfter(n, failureOf(true), QStringLiteral("lost"));
            QCOMPARE(outbox.find(n)->stand, Stand::outcomeUnknown);
            // Not offered again while unknown.
            QVERIFY(outbox.filesWaitingIn(QStringLiteral("1"), in105).isEmpty());
            QVERIFY(!outbox.resume(n));
            int asked = 0;
            const TaskOutcome<bool> first = awaitTask(outbox.lookBeforeSending(n, looking(Look(look), asked)));
            QVERIFY(first.succeeded());
            // The result tells the caller whether to send: true for notFound, false for found and
            // failed.
            QCOMPARE(*first.value, goes);
            QCOMPARE(asked, 1);
            // A job that was found may be gone, so the pointer is tested before its stand is read.
            QCOMPARE(outbox.find(n) && outbox.find(n)->stand == Stand::outcomeUnknown, stillUnknown);
            // Found, the words leave the composers.
            if (Look(look) == Look::found)
                QCOMPARE(outbox.takeWordsToLetGo().size(), 1);
            if (!stillUnknown)
                continue;
            // The next try looks again.
            const TaskOutcome<bool> second = awaitTask(outbox.lookBeforeSending(n, looking(Look::notFound, asked)));
            QCOMPARE(asked, 2);
            // The second look raises the count from 1 to 2, so the failed answer was not
            // remembered, and its notFound now lets the job go.
            QVERIFY(*second.value);
        }
    }

    // A look that throws is a failed look.
    void aLookThatThrowsSendsNothing()
    {
        Outbox outbox;
        const quint64 n = outbox.add(textJob(QStringLiteral("w")));
        outbox.settleAfter(n, failureOf(true), QStringLiteral("lost"));
        // The co_return after the throw is not reached but makes the lambda a coroutine, so the
        // exception comes out of the awaited task and not out of the call itself.
        const TaskOutcome<bool> outcome = awaitTask(outbox.lookBeforeSending(n, []() -> QCoro::Task<Look> {
            throw TransportException(QStringLiteral("down"));
            co_return Look::found;
        }));
        // The task still succeeds: lookBeforeSending turns the exception into a false result
        // instead of passing it on.
        QVERIFY(outcome.succeeded());
        QVERIFY(!*outcome.value);
        QCOMPARE(outbox.find(n)->stand, Stand::outcomeUnknown);
    }

    // A job on its way is not sent beside itself, and a look is no answer for it.
    void onItsWayDoesNotGoAgain()
    {
        Outbox outbox;
        const quint64 n = outbox.add(textJob(QStringLiteral("w")));
        int asked = 0;
        const TaskOutcome<bool> outcome = awaitTask(outbox.lookBeforeSending(n, looking(Look::notFound, asked)));
        QVERIFY(!*outcome.value);
        // Zero calls show that the stand is checked before the look is started.
        QCOMPARE(asked, 0);
        QVERIFY(outbox.isOnItsWay(n));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(TstOutbox)
#include "tst_outbox.moc"
