/*
 * Checks how a send with a lost answer is judged from the messages shown later: taken, not taken,
 * or still waiting. Only own messages with an id above the one recorded at sending count as
 * evidence. The second test runs the same judgement through settle, which also matches account and
 * conversation.
 */
#include <QTest>

#include "features/messenger/presentation/shell/state/unconfirmed_sends.h"

namespace {

// "id:user:text" per message.
ChatMessageList messagesOf(const QStringList& rows)
{
    QList<ChatMessage> messages;
    for (const QString& row : rows) {
        const QStringList parts = row.split(QLatin1Char(':'));
        messages.append(ChatMessage({.id = parts.at(0), .userId = parts.at(1), .message = parts.at(2)}));
    }
    return ChatMessageList(messages);
}

}  // namespace

class TstUnconfirmedSends : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void verdict_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("verdict");
        using V = UnconfirmedSends::Verdict;
        QTest::newRow("nothing newer yet") << QStringList{"9:1:hello", "10:2:hi"} << int(V::waiting);
        QTest::newRow("only the other side wrote since") << QStringList{"9:1:hello", "11:2:hi"} << int(V::waiting);
        QTest::newRow("newest own holds it") << QStringList{"9:1:x", "11:1:did it arrive"} << int(V::taken);
        // "12:1:" splits into an empty third part, so the newest own message has no text; the
        // search must go on past it to id 11.
        QTest::newRow("taken, then a sticker") << QStringList{"11:1:did it arrive", "12:1:"} << int(V::taken);
        QTest::newRow("another own text, not it") << QStringList{"11:1:something else"} << int(V::notTaken);
        QTest::newRow("the same words, but older") << QStringList{"8:1:did it arrive"} << int(V::waiting);
    }
    void verdict()
    {
        QFETCH(QStringList, messages);
        QFETCH(int, verdict);
        // The closing 10 is the newest id known at sending, the line between old and new rows.
        const UnconfirmedSends::Send send{"1", "105", "did it arrive", "lost", 10};
        QCOMPARE(int(UnconfirmedSends::verdictOf(send, QStringLiteral("1"), messagesOf(messages))), verdict);
    }

    // Each waits for its own conversation and account; one settled is gone.
    void sendsWaitForTheirOwnConversation()
    {
        UnconfirmedSends sends;
        sends.add({"1", "105", "for 105", "lost", 10});
        sends.add({"1", "106", "for 106", "lost", 10});
        const ChatMessageList shown = messagesOf({"11:1:for 105"});
        QVERIFY(!sends.settle("6", "105", "6", shown));
        // An empty result comes back both for no match and for a send let go, so the isEmpty check
        // at the end is what shows that this one was dropped.
        QVERIFY(!sends.settle("1", "106", "1", shown));  // another own text there: let go
        const auto taken = sends.settle("1", "105", "1", shown);
        QVERIFY(taken);
        QCOMPARE(taken->text, QStringLiteral("for 105"));
        QVERIFY(sends.isEmpty());
    }
};

QTEST_MAIN(TstUnconfirmedSends)
#include "tst_unconfirmed_sends.moc"
