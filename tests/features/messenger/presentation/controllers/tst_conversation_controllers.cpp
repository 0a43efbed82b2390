/*
 * Tests how a conversation's messages are merged and edited, how reactions change, and how
 * conversations are loaded. The list functions are checked without a server, on lists written as
 * short texts and against a slow reference merge. The reaction and loading tests send real
 * requests through a ChatApiClient to a loopback server, which is built anew for each test and
 * row. Such a test first sets a reply or a fault, then awaits the controller's task, and then
 * reads the server's request log to see which calls were made and in what order.
 */
#include "core/auth/auth_exception.h"
#include "core/chat/chat_api_client.h"
#include "core/chat/chat_json_reader.h"
#include "core/network/api_http_client.h"
#include "core/network/transport_exception.h"
#include "features/messenger/presentation/controllers/conversation_data_controller.h"
#include "features/messenger/presentation/controllers/conversation_message_controller.h"
#include "features/messenger/presentation/controllers/message_reactions_controller.h"
#include "support/await_task.h"
#include "support/chat_loopback.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <tuple>

namespace {

using Controller = ConversationMessageController;

QByteArray j(const char* text)
{
    return ChatLoopback::quoted(text);
}

// Sets nothing but the id and the text, which is all that describe prints and the list tests
// compare.
ChatMessage message(const QString& id, const QString& text)
{
    ChatMessage::Fields fields;
    fields.id = id;
    fields.message = text;
    return ChatMessage(fields);
}

// "1:a 2:b" is the message 1 with the text a and the message 2 with the text b.
QList<ChatMessage> parseMessages(const QString& spec)
{
    QList<ChatMessage> messages;
    for (const QString& item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The last colon divides an item, so ":b" is a message with an empty id and the text b.
        // Neither part may hold a space, because spaces separate the items.
        const qsizetype colon = item.lastIndexOf(QLatin1Char(':'));
        messages.append(message(item.left(colon), item.mid(colon + 1)));
    }
    return messages;
}

// The reverse of parseMessages. Comparing the texts checks order, ids and contents at once, and a
// failed comparison prints both lists readably.
QString describe(const QList<ChatMessage>& messages)
{
    QStringList items;
    for (const ChatMessage& m : messages)
        items << m.id() + QLatin1Char(':') + m.message();
    return items.join(QLatin1Char(' '));
}

// "wow=2 like=1" sets wow to 2 and then like to 1; an empty text gives empty counts.
ChatReactionCounts parseCounts(const QString& spec)
{
    ChatReactionCounts counts;
    for (const QString& item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        counts.set(item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1).toLongLong());
    return counts;
}

// Prints the counts in their own order, so a test that expects "wow=2 like=1" fails if like comes
// first.
QString describe(const ChatReactionCounts& counts)
{
    QStringList items;
    for (const auto& [key, count] : counts)
        items << key + QLatin1Char('=') + QString::number(count);
    return items.join(QLatin1Char(' '));
}

// The merge rule written the slow, obvious way: an insertion-ordered union, then a full sort.
QList<ChatMessage> referenceMerge(const QList<ChatMessage>& current, const QList<ChatMessage>& incoming)
{
    // The map's key is the sort rule. False sorts before true, so numeric ids come first, by
    // value, and the other ids follow by text. The id itself is the last part, which keeps "07"
    // and "7" apart although both have the value 7, with "07" in front.
    std::map<std::tuple<bool, qint64, QString>, ChatMessage> byKey;
    for (const QList<ChatMessage>* list : {&current, &incoming}) {
        for (const ChatMessage& m : *list) {
            const std::optional<qint64> value = ChatJsonReader::parseIntegerText(m.id());
            // Overwriting makes the later copy win. The current list is walked first, so an
            // incoming message replaces the one with the same id, and within one list the last
            // copy stays.
            byKey.insert_or_assign(std::make_tuple(!value, value.value_or(0), m.id()), m);
        }
    }
    QList<ChatMessage> merged;
    for (const auto& [key, m] : byKey)
        merged.append(m);
    return merged;
}

ChatReactionType reactionType(const QString& key)
{
    return ChatReactionType({.key = key, .title = key, .enabled = true});
}

} // namespace

class TestConversationControllers : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatLoopback> chat;
    // Borrowed from chat, like client below, and set again by init. A test that destroys the
    // client early must not use this pointer to it afterwards.
    LoopbackServer* server = nullptr;
    ChatApiClient* client = nullptr;
    QString token;

    void reply(const QString& key, const QByteArray& data) { chat->replyData(key, data); }

private Q_SLOTS:
    void init()
    {
        // Runs before each test and each data row, so the request log, the replies and the faults
        // start out fresh. Tests that compare the complete log depend on this.
        chat = std::make_unique<ChatLoopback>();
        QVERIFY(chat->server.isListening());
        server = &chat->server;
        client = chat->client.get();
        token = chat->token;
    }

    void cleanup()
    {
        chat.reset();
    }

    void merge_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("merged");
        QTest::newRow("edited and new") << "1:a 2:a 3:a" << "3:b 4:b" << "1:a 2:a 3:b 4:b";
        QTest::newRow("numeric order") << "10:a" << "9:b" << "9:b 10:a";
        // An older page that overlaps the list: 18 and 19 go in front, 20 stays, and 21, which is
        // in both, takes the incoming text.
        QTest::newRow("older page") << "20:a 21:a" << "18:b 19:b 21:b" << "18:b 19:b 20:a 21:b";
        // The incoming list is itself out of order (3, 9, 7), so a merge cannot rely on walking it
        // from front to back as it arrives.
        QTest::newRow("in between") << "1:a 5:a 9:a" << "3:b 9:b 7:b" << "1:a 3:b 5:a 7:b 9:b";
        QTest::newRow("unsorted current, later copy wins") << "5:a 2:a 5:b" << "" << "2:a 5:b";
        QTest::newRow("incoming twice, later copy wins") << "1:a" << "2:b 1:c 2:c" << "1:c 2:c";
        QTest::newRow("empty current") << "" << "2:b 1:b" << "1:b 2:b";
        // The item ":b" has an empty id. It counts as text, so it comes after the numbers but
        // before abc.
        QTest::newRow("non-numeric ids last, by text") << "2:a abc:a" << "x:b 1:b :b abc:b"
                                                       << "1:b 2:a :b abc:b x:b";
        // Both ids have the value 7 but they are different texts, so neither replaces the other;
        // the text decides the order and "07" comes first.
        QTest::newRow("same number, different text") << "7:a" << "07:b" << "07:b 7:a";
        // The ids sort by the number they stand for and keep their spelling: 0x10 is 16 and
        // follows 15, and +3 is 3.
        QTest::newRow("signs and hex") << "0x10:a" << "+3:b 15:b -1:b" << "-1:b +3:b 15:b 0x10:a";
        // The first id is the largest that 64 bits with a sign can hold. The second does not fit,
        // so it is placed among the text ids, behind 100, without wrapping round.
        QTest::newRow("64-bit ids") << "9223372036854775807:a 99999999999999999999:a" << "100:b"
                                    << "100:b 9223372036854775807:a 99999999999999999999:a";
    }
    void merge()
    {
        QFETCH(QString, current);
        QFETCH(QString, incoming);
        QFETCH(QString, merged);
        const QList<ChatMessage> currentList = parseMessages(current);
        const QList<ChatMessage> incomingList = parseMessages(incoming);
        QCOMPARE(describe(Controller::mergeMessages(currentList, incomingList)), merged);
        // The inputs stay as they were, and a list handed over by move merges the same.
        QCOMPARE(describe(currentList), describe(parseMessages(current)));
        QCOMPARE(describe(Controller::mergeMessages(parseMessages(current), incomingList)), merged);
    }

    // Random lists, numeric and not, in and out of order, against the obvious implementation.
    void mergeMatchesTheRule()
    {
        // A fixed seed gives the same lists on every run, so a failing round can be repeated.
        QRandomGenerator random(20240611);
        const QStringList textIds = {QString(), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(" 3")};
        // Ordered lists grow by 1 to 3 from a start below 50, as in 10, 13, 14, so their numeric
        // ids do not repeat. The others draw from 0 to 119, where duplicates are likely. About one
        // id in twenty is taken from textIds in both kinds, which can break the order of an
        // ordered list as well.
        auto randomList = [&](int size, bool ordered) {
            QList<ChatMessage> list;
            qint64 next = random.bounded(50);
            for (int i = 0; i < size; ++i) {
                QString id;
                if (random.bounded(20) == 0)
                    id = textIds[random.bounded(int(textIds.size()))];
                else
                    id = QString::number(ordered ? (next += random.bounded(1, 4)) : random.bounded(120));
                // The random text marks the copy, so the comparison shows which of two messages
                // with the same id was kept.
                list.append(message(id, QString::number(random.generate())));
            }
            return list;
        };
        for (int round = 0; round < 300; ++round) {
            // Every third round uses unordered lists. In the others the current list is ordered,
            // and the incoming one only when the round is even: round 2 has both ordered, round 1
            // just the current one. Sizes start at 0, so empty lists can come up too.
            const bool ordered = round % 3 != 0;
            const QList<ChatMessage> current = randomList(random.bounded(40), ordered);
            const QList<ChatMessage> incoming = randomList(random.bounded(12), ordered && round % 2 == 0);
            QCOMPARE(describe(Controller::mergeMessages(current, incoming)), describe(referenceMerge(current, incoming)));
        }
    }

    void listEdits()
    {
        const QList<ChatMessage> list = parseMessages("11:a 12:a 13:a 12:b");
        // These ids are trimmed before they are compared, so " 12 " removes both copies of 12; the
        // unknown 99 is ignored.
        QCOMPARE(describe(Controller::removeMessages(list, {QStringLiteral(" 12 "), QStringLiteral("99")})),
                 QStringLiteral("11:a 13:a"));
        QCOMPARE(describe(Controller::removeMessage(list, QStringLiteral("13"))), QStringLiteral("11:a 12:a 12:b"));
        // Unlike removeMessages, this takes the id exactly as given: " 13" matches nothing and the
        // list comes back as it was.
        QCOMPARE(describe(Controller::removeMessage(list, QStringLiteral(" 13"))), describe(list));
        // Both messages with the id 12 are replaced, each in its place.
        QCOMPARE(describe(Controller::replaceMessage(list, message(QStringLiteral("12"), QStringLiteral("c")))),
                 QStringLiteral("11:a 12:c 13:a 12:c"));
        // An unknown id is not appended; a replacement never makes the list longer.
        QCOMPARE(describe(Controller::replaceMessage(list, message(QStringLiteral("14"), QStringLiteral("c")))),
                 describe(list));
        QCOMPARE(describe(list), QStringLiteral("11:a 12:a 13:a 12:b"));
    }

    // Long lists kept in blocks: merges, removals and replacements give what the rule gives,
    // find messages by id, and leave the blocks they did not touch shared with the old list.
    void longListEditsShareWhatTheyKeep()
    {
        QRandomGenerator random(20261216);
        QList<ChatMessage> plain;
        // The ids are the even numbers from 2 to 6000, which leaves the odd ones free for merges
        // to insert between existing messages.
        for (int i = 1; i <= 3000; ++i)
            plain.append(message(QString::number(2 * i), QStringLiteral("a")));
        ChatMessageList list(plain);
        QVERIFY(list.isOrdered());
        // With only a few blocks, the check on how many are shared would say little.
        QVERIFY(list.blockCount() > 10);
        // Counts the blocks of the new list that the old one does not have, by address. That works
        // only while the old list is alive, since the address of a freed block could be used
        // again.
        const auto newBlocks = [](const ChatMessageList& before, const ChatMessageList& after) {
            QSet<const void*> old;
            for (qsizetype b = 0; b < before.blockCount(); ++b)
                old.insert(&before.blockAt(b));
            int fresh = 0;
            for (qsizetype b = 0; b < after.blockCount(); ++b)
                fresh += old.contains(&after.blockAt(b)) ? 0 : 1;
            return fresh;
        };
        for (int round = 0; round < 240; ++round) {
            // Holds on to the list as it was before the edit. Its blocks therefore stay allocated,
            // and newBlocks can tell a shared block from a new one.
            const ChatMessageList before = list;
            QList<ChatMessage> reference;
            int touched = 0;
            // Each round applies one kind of edit to the block list and works out the same result
            // in reference by a plain walk over all messages.
            switch (round % 4) {
            case 0: {  // a poll: edits and new messages anywhere, an older page in front
                QList<ChatMessage> incoming;
                // One to four messages with ids from -60 to 6099: ids below 2 go in front, those
                // above 6000 at the end, and an id already in the list is an edit.
                for (int k = random.bounded(1, 5); k > 0; --k)
                    incoming.append(message(QString::number(random.bounded(-60, 6100)), QString::number(round)));
                // An upper limit, not an exact count, because the same id can be drawn twice.
                touched = int(incoming.size());
                reference = referenceMerge(plain, incoming);
                list = Controller::mergeMessages(list, incoming);
                break;
            }
            case 1: {
                QStringList ids;
                // The ids are padded with spaces, so this also depends on removeMessages trimming
                // them. An id may repeat or may already be gone from an earlier round.
                for (int k = random.bounded(1, 4); k > 0; --k)
                    ids.append(QStringLiteral(" %1 ").arg(2 * random.bounded(1, 3001)));
                touched = int(ids.size());
                // Pads each message id in the same way instead of trimming the list, so 24 is
                // looked up as " 24 ".
                for (const ChatMessage& m : plain)
                    if (!ids.contains(QStringLiteral(" %1 ").arg(m.id())))
                        reference.append(m);
                list = Controller::removeMessages(list, ids);
                break;
            }
            case 2: {
                // Keeps the id of an existing message and changes the text, so the replacement
                // cannot disturb the order.
                const ChatMessage edited = message(plain[random.bounded(int(plain.size()))].id(), QString::number(round));
                touched = 1;
                for (const ChatMessage& m : plain)
                    reference.append(m.id() == edited.id() ? edited : m);
                list = Controller::replaceMessage(list, edited);
                break;
            }
            case 3: {
                const QString id = plain[random.bounded(int(plain.size()))].id();
                touched = 1;
                for (const ChatMessage& m : plain)
                    if (m.id() != id)
                        reference.append(m);
                list = Controller::removeMessage(list, id);
                break;
            }
            }
            // The next round starts from the reference, not from the list under test, so the two
            // are worked out independently throughout.
            plain = reference;
            QCOMPARE(describe(list.toList()), describe(reference));
            QVERIFY(list.isOrdered());
            // Allows two new blocks for each message touched: removing three ids may add six at
            // most, and replacing one message two. Rebuilding the whole list would go far beyond
            // that.
            QVERIFY2(newBlocks(before, list) <= 2 * touched, qPrintable(QString::number(newBlocks(before, list))));
            // Keeps edits from leaving ever more thinly filled blocks. The division is a whole
            // one, so a list shorter than blockSize may have two blocks at most.
            QVERIFY(list.blockCount() <= 2 * (list.size() / ChatMessageList::blockSize + 1));
            for (int probe = 0; probe < 5; ++probe) {
                // There is always something to probe: 60 rounds remove up to three messages and 60
                // more remove one, at most 240 of the 3000.
                const qsizetype at = random.bounded(int(plain.size()));
                QCOMPARE(list.indexOfId(plain[at].id()), at);
                QCOMPARE(list.at(at).id(), plain[at].id());
            }
            QCOMPARE(list.indexOfId(QStringLiteral("1")), -1);
            // "02" has the same value as the id 2 but is another text, so a search that goes by
            // number must still compare the text in the end.
            QCOMPARE(list.indexOfId(QStringLiteral("02")), -1);
        }
        // A list out of order is found by a scan until a merge puts it in order.
        const ChatMessageList unordered(parseMessages("5:a 2:a 5:b"));
        QVERIFY(!unordered.isOrdered());
        // With two messages of the same id, the scan gives the first position.
        QCOMPARE(unordered.indexOfId(QStringLiteral("5")), 0);
        // Merging with nothing still does work: it sorts the list and drops the earlier copy of 5.
        const ChatMessageList merged = Controller::mergeMessages(unordered, {});
        QVERIFY(merged.isOrdered());
        QCOMPARE(describe(merged.toList()), QStringLiteral("2:a 5:b"));
    }

    void nextReactionState_data()
    {
        QTest::addColumn<QString>("reactions");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("own");  // "-": none
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("nextReactions");
        QTest::addColumn<qint64>("nextTotal");
        QTest::addColumn<bool>("nextReact");
        QTest::addColumn<QString>("nextOwn");
        // A count that falls to 0 loses its entry; "love=0" would fail here.
        QTest::newRow("tap own removes it") << "love=1" << qint64(1) << "love" << "love" << "" << qint64(0) << false << "";
        QTest::newRow("move to another") << "love=1" << qint64(1) << "love" << "haha" << "haha=1" << qint64(1) << true << "haha";
        // One reaction moves over: love goes from 3 to 2, haha starts at 1, and the total stays at
        // 3.
        QTest::newRow("move keeps the others") << "love=3" << qint64(3) << "love" << "haha" << "love=2 haha=1" << qint64(3)
                                               << true << "haha";
        // A new key is added behind the existing ones, so the total rises from 2 to 3 and wow
        // keeps its place.
        QTest::newRow("first reaction goes last") << "wow=2" << qint64(2) << "-" << "like" << "wow=2 like=1" << qint64(3)
                                                  << true << "like";
        // The message's own reaction is trimmed before it is compared, so tapping love takes "
        // love " back and does not add a second one.
        QTest::newRow("own reaction trimmed") << "love=2" << qint64(2) << " love " << "love" << "love=1" << qint64(1)
                                              << false << "";
        // The message claims a reaction that its counts do not contain. Taking it back from a
        // total of 0 has to stop at 0 and not give -1.
        QTest::newRow("total never below 0") << "" << qint64(0) << "sad" << "sad" << "" << qint64(0) << false << "";
    }
    void nextReactionState()
    {
        QFETCH(QString, reactions);
        QFETCH(qint64, total);
        QFETCH(QString, own);
        QFETCH(QString, key);
        QFETCH(QString, nextReactions);
        QFETCH(qint64, nextTotal);
        QFETCH(bool, nextReact);
        QFETCH(QString, nextOwn);
        ChatMessage::Fields fields;
        fields.id = QStringLiteral("5");
        fields.message = QStringLiteral("hi");
        fields.reactions = parseCounts(reactions);
        fields.reactionsTotalCount = total;
        fields.iReact = own != QLatin1String("-");
        if (own != QLatin1String("-"))
            fields.iReaction = own;
        const ChatMessage next = MessageReactionsController::buildNextReactionState(ChatMessage(fields), key);
        QCOMPARE(describe(next.reactions()), nextReactions);
        QCOMPARE(next.reactionsTotalCount(), nextTotal);
        // The formatted total was not set on the input, so it has to be made from the new total.
        QCOMPARE(next.reactionsTotalCountFormatted(), QString::number(nextTotal));
        QCOMPARE(next.iReact(), nextReact);
        // After a reaction is taken back, the own reaction is an empty text that is present, not
        // an absent value.
        QCOMPARE(next.iReaction(), std::optional<QString>(nextOwn));
        QCOMPARE(next.message(), QStringLiteral("hi"));
    }

    void reactToMessageSendsTheRightCalls_data()
    {
        QTest::addColumn<bool>("iReact");
        QTest::addColumn<QString>("own");  // "-": none
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("calls");
        // Moving takes two requests, and the old reaction has to be withdrawn before the new one
        // is sent.
        QTest::newRow("move") << true << "love" << "haha" << QStringList{"unreact love", "react haha"};
        QTest::newRow("take back") << true << "love" << "love" << QStringList{"unreact love"};
        QTest::newRow("first") << false << "-" << "wow" << QStringList{"react wow"};
        // The key alone does not count as a reaction: with iReact false, no unreact is sent for
        // the leftover love.
        QTest::newRow("stale own key") << false << "love" << "haha" << QStringList{"react haha"};
    }
    void reactToMessageSendsTheRightCalls()
    {
        QFETCH(bool, iReact);
        QFETCH(QString, own);
        QFETCH(QString, key);
        QFETCH(QStringList, calls);
        // Uses a message the server really has, so that it can accept the reaction calls that
        // follow.
        auto page = awaitTask(client->fetchMessages(QStringLiteral("101"), token));
        QVERIFY(page.succeeded());
        ChatMessage::Fields fields = page.value->messages().last().fields();
        fields.iReact = iReact;
        fields.iReaction = own == QLatin1String("-") ? std::nullopt : std::optional<QString>(own);
        MessageReactionsController controller(client);
        QVERIFY(awaitTask(controller.reactToMessage(ChatMessage(fields), reactionType(key), token)).succeeded());
        QStringList sent;
        // Takes just the reaction requests, in the order they arrived; the earlier page request
        // has another key and is not among them. Each is written as "unreact love", from the do
        // and reaction fields of its body.
        for (const DevServerRequest& request : (*server)->requestsFor(QStringLiteral("chatReactionReact"))) {
            const Json body = LoopbackServer::bodyOf(request);
            QVERIFY(body["message_id"] == ChatApiClient::idValue(fields.id));
            sent << QString::fromStdString(body["do"].get<std::string>() + " " + body["reaction"].get<std::string>());
        }
        QCOMPARE(sent, calls);
    }

    void reactionFailureStopsBeforeTheSecondCall()
    {
        (*server)->setFault(QStringLiteral("chatReactionReact"),
                            DevServerFault::httpStatus(500, j("{'status': 'error', 'message': 'No'}")));
        ChatMessage::Fields fields;
        // Moving from love to haha would need two calls. The first is answered with status 500, so
        // a single recorded request shows that haha was never sent.
        fields.id = QStringLiteral("1");
        fields.iReact = true;
        fields.iReaction = QStringLiteral("love");
        MessageReactionsController controller(client);
        auto outcome = awaitTask(controller.reactToMessage(ChatMessage(fields), reactionType(QStringLiteral("haha")), token));
        QCOMPARE(outcome.failureAs<AuthException>()->message(), QStringLiteral("No"));
        QCOMPARE((*server)->requestsFor(QStringLiteral("chatReactionReact")).size(), size_t(1));

        // The same controller is still usable after the failure, as the fault applies to the
        // reaction endpoint alone.
        auto types = awaitTask(controller.loadReactionTypes(token));
        QVERIFY(types.succeeded());
        QCOMPARE(types.value->first().key(), QStringLiteral("like"));
    }

    void bootstrapSelection_data()
    {
        QTest::addColumn<QByteArray>("conversations");  // empty: the server's own
        QTest::addColumn<QString>("conversationId");    // "-": none
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("preserve");
        QTest::addColumn<QString>("selectedConversation");  // "first": the server's first row
        QTest::addColumn<QString>("selectedUser");
        // The second row has no user_id, and the first has both ids, so 77 and 5 can only come
        // from the first.
        const QByteArray one = j("{'items': [{'conversation_id': 77, 'user_id': 5}, {'conversation_id': 78}]}");
        const QByteArray none = j("{'items': []}");
        QTest::newRow("nothing selected") << QByteArray() << "-" << "-" << true << "first" << "first";
        // Empty ids count as no selection: although preserve is true, the first conversation is
        // chosen.
        QTest::newRow("first is 77 of 5") << one << "" << "" << true << "77" << "5";
        QTest::newRow("selection dropped") << one << "102" << "2" << false << "77" << "5";
        // The kept selection need not be in the loaded list: 102 is not among 77 and 78 and stays
        // nevertheless.
        QTest::newRow("selection kept") << one << "102" << "2" << true << "102" << "2";
        // A user without a conversation is a selection too. It is kept, and the conversation stays
        // absent instead of becoming 77.
        QTest::newRow("only a user kept") << one << "-" << "9" << true << "-" << "9";
        // With the old selection dropped and no row to take its place, both ids end up absent.
        QTest::newRow("no conversations") << none << "102" << "2" << false << "-" << "-";
    }
    void bootstrapSelection()
    {
        QFETCH(QByteArray, conversations);
        QFETCH(QString, conversationId);
        QFETCH(QString, userId);
        QFETCH(bool, preserve);
        QFETCH(QString, selectedConversation);
        QFETCH(QString, selectedUser);
        // Turns "-" into no value but leaves an empty text as a value, so the rows can test the
        // two separately.
        auto given = [](const QString& text) { return text == QLatin1String("-") ? std::nullopt : std::optional<QString>(text); };
        if (!conversations.isEmpty())
            reply(QStringLiteral("chatConversations"), conversations);
        ConversationDataController controller(client);
        auto outcome = awaitTask(
            controller.loadWorkspaceBootstrap(given(conversationId), given(userId), preserve, QString(), token), 10000);
        QVERIFY(outcome.succeeded());
        const MessengerBootstrapResult& result = *outcome.value;
        // Reads the expected ids from the result itself, so the test does not depend on which
        // conversations the server holds. The check for an empty list has to come first, since
        // first() needs an element.
        if (selectedConversation == QLatin1String("first")) {
            QVERIFY(!result.conversations.isEmpty());
            selectedConversation = result.conversations.first().conversationId();
            selectedUser = result.conversations.first().userId();
        }
        QCOMPARE(result.selectedConversationId, given(selectedConversation));
        QCOMPARE(result.selectedUserId, given(selectedUser));
        QVERIFY(!result.contactsPage.items().isEmpty());
        QVERIFY(!result.calls.isEmpty());
        QCOMPARE(result.hasMore, result.nextOffset.has_value());
        // One request each, in order.
        const auto& requests = (*server)->requests();
        // The complete log is compared, not just one endpoint, so a repeated request or a
        // different order fails.
        QStringList keys;
        for (const DevServerRequest& request : requests)
            keys << request.endpointKey;
        QCOMPARE(keys, QStringList({"chatConversations", "chatContacts", "chatCalls"}));
    }

    void bootstrapFailsAsAWhole()
    {
        (*server)->setFault(QStringLiteral("chatContacts"), DevServerFault::httpStatus(500));
        ConversationDataController controller(client);
        // The conversations were already loaded when the contacts fail, yet no partial result is
        // returned, and the calls are not asked for any more.
        auto outcome = awaitTask(controller.loadWorkspaceBootstrap(std::nullopt, std::nullopt, true, QString(), token));
        QVERIFY(outcome.failureAs<AuthException>());
        QVERIFY((*server)->requestsFor(QStringLiteral("chatCalls")).empty());
    }

    // A load that outlives the workspace's client ends with a failure instead of using it.
    void clientGoneDuringBootstrap()
    {
        (*server)->setFault(QStringLiteral("chatConversations"), DevServerFault::delay(300));
        ConversationDataController controller(client);
        // Fires while the task is being awaited, well within the delayed reply, so the client is
        // destroyed with its first request still open.
        QTimer::singleShot(50, this, [this] { chat->client.reset(); });
        auto outcome = awaitTask(controller.loadWorkspaceBootstrap(std::nullopt, std::nullopt, true, QString(), token));
        QVERIFY(outcome.finished);
        QVERIFY(outcome.failureAs<TransportException>());
        QVERIFY((*server)->requestsFor(QStringLiteral("chatContacts")).empty());
        // The controller outlives the client and reports null instead of keeping the old pointer.
        QVERIFY(!controller.apiClient());
    }

    void loadConversation()
    {
        ConversationDataController controller(client);
        // Opened by conversation id alone, without contacts, so the recipient 3 has to come from
        // the server's answer.
        auto opened = awaitTask(controller.loadConversation({}, QStringLiteral("101"), token, std::nullopt));
        QVERIFY(opened.succeeded());
        QVERIFY(opened.value->conversation);
        QCOMPARE(opened.value->conversationId, std::optional<QString>(QStringLiteral("101")));
        QCOMPARE(opened.value->recipientUserId, std::optional<QString>(QStringLiteral("3")));
        QCOMPARE(opened.value->loadedMessageCount, std::optional<qint64>(opened.value->conversation->messages().size()));
        QCOMPARE(opened.value->hasMore, opened.value->conversation->hasMore());

        const QList<ChatContact> contacts = {
            ChatContact({.userId = QStringLiteral("41"), .userName = QStringLiteral("other")}),
            ChatContact({.userId = QStringLiteral("42"), .userName = QStringLiteral("zoe"), .canSendMessages = true}),
        };
        // The server answers that there is no conversation with user 42 yet. The result is then a
        // draft built from the matching contact: zoe's name, an empty conversation id that is
        // present, and a message count of 0.
        reply(QStringLiteral("chatConversation"), j("{'conversation': null}"));
        auto draft = awaitTask(controller.loadConversation(contacts, std::nullopt, token, QStringLiteral("42")));
        QVERIFY(draft.succeeded());
        QVERIFY(draft.value->conversation);
        QCOMPARE(draft.value->conversationId, std::optional<QString>(QString()));
        QCOMPARE(draft.value->recipientUserId, std::optional<QString>(QStringLiteral("42")));
        QCOMPARE(draft.value->loadedMessageCount, std::optional<qint64>(0));
        QCOMPARE(draft.value->conversation->userName(), QStringLiteral("zoe"));

        reply(QStringLiteral("chatConversation"), j("{}"));
        auto nothing = awaitTask(controller.loadConversation(contacts, std::nullopt, token, QStringLiteral(" 42")));
        QVERIFY(nothing.succeeded());
        // Without a conversation, the result holds nothing but the recipient, exactly as it was
        // passed in with its leading space. Comparing whole results shows that the other fields
        // kept their defaults.
        QCOMPARE(*nothing.value, ConversationLoadResult{.recipientUserId = QStringLiteral(" 42")});

        // A blank user id gives no draft, just like an absent one, even though contacts are there
        // to search.
        QVERIFY(!ConversationDataController::buildDraftConversation(contacts, QStringLiteral("  ")));
        QVERIFY(!ConversationDataController::buildDraftConversation(contacts, std::nullopt));
    }
};

// The QCoreApplication made here provides the event loop that the loopback requests and the timer
// need.
QTEST_GUILESS_MAIN(TestConversationControllers)
#include "tst_conversation_controllers.moc"
