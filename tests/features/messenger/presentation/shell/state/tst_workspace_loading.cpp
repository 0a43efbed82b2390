/*
 * Runs the workspace's loading steps through a WorkspaceRig and checks the WorkspaceFields they
 * leave behind: lists, cursors, loading flags and the open conversation. Answers come from the
 * rig's development server unless a test puts a hook on rig.chat or sets a server fault. Races are
 * staged with a Gate, which is set before a request goes out, taken off so that later requests
 * pass, and opened once the newer work is done. The recorded requests and counters in rig.chat
 * show what was asked for, so tests clear them or note their value just before the step they
 * measure.
 */
#include <QTest>

#include "core/auth/auth_exception.h"
#include "core/network/api_logger.h"
#include "features/messenger/presentation/shell/workspace_threads.h"
#include "support/workspace_rig.h"
#include "support/patient_waits.h"

namespace {

using Loading = WorkspaceLoadingSteps;

// Builds a list row from the few fields these tests look at. Without a name the row is called
// after its id, so row("9001", "2") becomes "Row 9001" with last message "2".
ChatConversationSummary row(const QString& id, const QString& lastId, bool pinned = false, const QString& name = {})
{
    ChatConversationSummary::Fields fields;
    fields.conversationId = id;
    fields.name = name.isEmpty() ? QStringLiteral("Row ") + id : name;
    fields.isPinned = pinned;
    // Only a null id leaves the row without a last message; an empty but non-null id still creates
    // a snippet.
    if (!lastId.isNull())
        fields.lastMessage = ChatMessageSnippet({.id = lastId, .message = QStringLiteral("hello")});
    return ChatConversationSummary(fields);
}

// Every message built here has user id "3" and no conversation id. A test that needs the
// conversation set adds it with copyWith.
ChatMessage message(const QString& id, const QString& text = QStringLiteral("hi"))
{
    ChatMessage::Fields fields;
    fields.id = id;
    fields.userId = QStringLiteral("3");
    fields.message = text;
    return ChatMessage(fields);
}

// Keeps the order in which the conversation holds its messages. With no open conversation the
// result is an empty list, so callers can compare before and after without checking the optional.
QStringList messageIds(const WorkspaceFields& f)
{
    QStringList ids;
    if (f.activeConversation) {
        for (const ChatMessage& m : f.activeConversation->messages())
            ids << m.id();
    }
    return ids;
}

// `total` rows served `pageSize` at a time, newest first, as the server pages them.
ChatConversationsPage pageOf(const QList<ChatConversationSummary>& all, std::optional<qint64> offset, int pageSize = 20)
{
    // A missing offset means the first page. For 60 rows, offset 20 gives rows 20 to 39 and next
    // offset 40; offset 40 gives the last 20, and since 40 + 20 is not below 60 there is no next
    // offset.
    const qint64 from = offset.value_or(0);
    const QList<ChatConversationSummary> items = all.mid(from, pageSize);
    const bool more = from + items.size() < all.size();
    return ChatConversationsPage({.items = items,
                                  .nextOffset = more ? std::optional<qint64>(from + items.size()) : std::nullopt,
                                  .hasMore = more});
}

// Searches only the rows already loaded into the list and returns a null string when none fits, so
// callers that depend on the row should check it. Rows with multiple recipients are passed over,
// which keeps a group that carries the same user id from being taken for the direct conversation.
QString conversationWith(WorkspaceRig& rig, const char* member)
{
    const qint64 other = rig.dev().memberId(QString::fromLatin1(member));
    for (const ChatConversationSummary& r : rig.fields().conversations) {
        if (r.userId() == QString::number(other) && !r.multipleRecipients())
            return r.conversationId();
    }
    return {};
}

// Selects a conversation and waits until both it and its shared content have loaded; false means
// the wait timed out. The id is compared because the previous conversation can still be the active
// one while the new one loads, and would otherwise end the wait too early.
bool open(WorkspaceRig& rig, const QString& conversationId)
{
    rig.state->selectThread(conversationId, QString());
    return QTest::qWaitFor([&] {
        return !rig.fields().isLoadingConversation && rig.fields().activeConversation
            && rig.fields().activeConversation->conversationId() == conversationId
            && !rig.fields().isLoadingSharedContent;
    }, VelmorTest::patienceMs);
}

} // namespace

// Qt Test calls a slot's _data partner first and then runs the slot once per row. Tests that need
// a workspace build their own rig, so hooks, faults and cursors do not carry over from one run to
// the next.
class TstWorkspaceLoading : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test and gives the logger a sink that discards its text, keeping
    // request logs out of the test output.
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    void sharedContentTriggers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("affects");
        QTest::newRow("link") << "see https://example.org/x" << true;
        QTest::newRow("plain http link") << "http://a" << true;
        QTest::newRow("scheme only") << "http:// nothing" << false;
        QTest::newRow("capital scheme") << "HTTPS://example.org" << false;
        QTest::newRow("plain text") << "no links here" << false;
    }
    void sharedContentTriggers()
    {
        QFETCH(QString, text);
        QFETCH(bool, affects);
        QCOMPARE(Loading::messageMayAffectSharedContent(message("1", text)), affects);
        // The text "x" holds no link, so a true result here can only come from the image.
        ChatMessage::Fields withPhoto = message("2", QStringLiteral("x")).fields();
        withPhoto.image = QStringLiteral("https://site/p.png");
        QVERIFY(Loading::messageMayAffectSharedContent(ChatMessage(withPhoto)));
    }

    // The first conversation of the server's page opens, even when a pinned one sorts above it.
    void firstLoadOpensTheServersFirstRow()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        // Fetches the same first page separately to learn the server's own order. The qualified
        // name calls the ChatApiClient version directly, even where the class of rig.chat
        // overrides it.
        const auto serverPage = awaitTask(rig.chat.ChatApiClient::fetchConversationsPage(QString(), rig.auth.token()));
        const QString first = serverPage.value->items().first().conversationId();
        // These two checks are the premise of the test: a pinned row tops the list and is not the
        // server's first. If they were the same row, the checks below could not tell which rule
        // chose the conversation.
        QVERIFY(rig.fields().conversations.first().isPinned());
        QVERIFY(rig.fields().conversations.first().conversationId() != first);
        QCOMPARE(rig.fields().activeConversationId, std::optional(first));
        QCOMPARE(rig.fields().activeConversation->conversationId(), first);
        QCOMPARE(rig.fields().conversations.size(), 20);
        QVERIFY(rig.fields().conversationsHasMore);
        QCOMPARE(rig.fields().contacts.size(), 20);
        QVERIFY(!rig.fields().calls.isEmpty());
        QVERIFY(!rig.fields().storyGroups.isEmpty());
        QVERIFY(!rig.fields().reactionTypes.isEmpty());
        QVERIFY(!rig.fields().stickerCatalog.items().isEmpty());
        QVERIFY(rig.fields().changesCursor > 0);  // primed from the change feed
    }

    void pagingSkipsKnownRows()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        const QStringList firstPage = rig.conversationIds();
        // Set after start-up, so it answers only later fetches. The further page repeats the
        // fourth known row with spaces around its id and lists 9001 twice. Ids are compared
        // trimmed and a repeat within the page counts once, so 20 rows become 21.
        rig.chat.conversationsPage = [&](const QString&, std::optional<qint64> offset) {
            if (!offset)
                return pageOf(rig.fields().conversations, offset);
            return ChatConversationsPage({.items = {row(QStringLiteral(" ") + firstPage[3] + QStringLiteral(" "), "1"),
                                                    row("9001", "2"), row("9001", "2")},
                                          .hasMore = false});
        };
        QVERIFY(awaitTask(rig.loading().loadMoreConversations()).succeeded());
        QCOMPARE(rig.fields().conversations.size(), 21);
        QCOMPARE(rig.conversationIds().count("9001"), 1);
        QVERIFY(!rig.fields().conversationsHasMore);
        QVERIFY(!rig.fields().isLoadingMoreConversations);
        // With no further page left, the call must succeed without sending a request; the
        // unchanged counter proves it.
        const int requests = rig.chat.conversationPageRequests;
        QVERIFY(awaitTask(rig.loading().loadMoreConversations()).succeeded());
        QCOMPARE(rig.chat.conversationPageRequests, requests);  // nothing more to fetch

        // Contacts compare user ids exactly and keep the page's order.
        QCOMPARE(rig.fields().contacts.size(), 20);
        const QString known = rig.fields().contacts.first().userId();
        // Replaces the server's answer with one that repeats a loaded contact and adds 501, so 20
        // contacts become 21. The next offset of 22 is kept for the retry further down.
        rig.dev().setFault(QStringLiteral("chatContacts"),
                           DevServerFault::httpStatus(200, QStringLiteral(R"({"status": "success", "data": {"items": [
                               {"user_id": %1, "user_name": "again"}, {"user_id": 501, "user_name": "new"}],
                               "has_more": true, "next_offset": 22}})").arg(known).toUtf8()));
        QVERIFY(awaitTask(rig.loading().loadMoreContacts()).succeeded());
        QCOMPARE(rig.fields().contacts.size(), 21);
        QCOMPARE(rig.fields().contacts.last().userId(), QStringLiteral("501"));
        QCOMPARE(rig.fields().contactsNextOffset, std::optional<qint64>(22));

        // This fault is not cleared before the last load below, which expects real contacts, so
        // the test relies on a fault answering a single request.
        rig.dev().setFault(QStringLiteral("chatContacts"), DevServerFault::httpStatus(500));
        // A failed page is reported through the fields and not through the task, which still
        // succeeds. The rows stay as they were and the loading flag goes down, otherwise no retry
        // could start.
        QVERIFY(awaitTask(rig.loading().loadMoreContacts()).succeeded());
        QCOMPARE(rig.fields().contacts.size(), 21);
        QVERIFY(rig.fields().errorMessage);
        QVERIFY(!rig.fields().isLoadingMoreContacts);
        // The list learns that this page failed (and that the pages before did not).
        QCOMPARE(rig.fields().contactsPageFailures, 1);
        QCOMPARE(rig.fields().conversationsPageFailures, 0);

        // The offset stays, so the same page can be asked for again (when is the list's call).
        QCOMPARE(rig.fields().contactsNextOffset, std::optional<qint64>(22));
        // Asks again from offset 22, now answered by the server itself. The new rows push the list
        // past 21 and also finish it.
        QVERIFY(awaitTask(rig.loading().loadMoreContacts()).succeeded());
        QVERIFY(rig.fields().contacts.size() > 21);
        QVERIFY(!rig.fields().contactsHasMore);
    }

    // A server whose next offset does not move past the one asked for (the same page again, or
    // a negative offset) ends the paging: the list would otherwise ask for that page for ever.
    void pagingEndsWhenTheOffsetDoesNotMove_data()
    {
        // The first page leaves the next offset at 20, and none of these values is greater than
        // that.
        QTest::addColumn<qint64>("next");
        QTest::newRow("the same page") << qint64(20);
        QTest::newRow("back to the start") << qint64(0);
        QTest::newRow("negative") << qint64(-40);
    }
    void pagingEndsWhenTheOffsetDoesNotMove()
    {
        QFETCH(qint64, next);
        WorkspaceRig rig;
        QList<ChatConversationSummary> server;
        // Rows run from 1001 with last message 9999 to 1060 with last message 9940. Falling
        // message ids make the list's newest-first order match the server's order.
        for (int i = 1; i <= 60; ++i)
            server << row(QString::number(1000 + i), QString::number(10000 - i));
        // Installed before start-up because the first load has to come from these sixty rows as
        // well.
        rig.chat.conversationsPage = [&](const QString&, std::optional<qint64> offset) {
            if (!offset)
                return pageOf(server, offset);
            // The page claims there is more but gives an offset that does not advance. Its 20 rows
            // are new and are still added, which brings the list to 40; only the paging stops.
            return ChatConversationsPage({.items = server.mid(20, 20), .nextOffset = next, .hasMore = true});
        };
        QVERIFY(rig.startAndSettle());
        QCOMPARE(rig.fields().conversationsNextOffset, std::optional<qint64>(20));
        QVERIFY(awaitTask(rig.loading().loadMoreConversations()).succeeded());
        QCOMPARE(rig.fields().conversations.size(), 40);
        QVERIFY(!rig.fields().conversationsNextOffset);
        QVERIFY(!rig.fields().conversationsHasMore);
        const int requests = rig.chat.conversationPageRequests;
        QVERIFY(awaitTask(rig.loading().loadMoreConversations()).succeeded());
        QCOMPARE(rig.chat.conversationPageRequests, requests);
    }

    // A poll fetches only the first page and keeps the rows the user paged in.
    void pollKeepsPagedRows()
    {
        WorkspaceRig rig;
        QList<ChatConversationSummary> server;
        for (int i = 1; i <= 60; ++i)
            server << row(QString::number(1000 + i), QString::number(10000 - i));
        // The hook reads the local list by reference, so a change made to it later shows up in the
        // next poll.
        rig.chat.conversationsPage = [&](const QString&, std::optional<qint64> offset) { return pageOf(server, offset); };
        QVERIFY(rig.startAndSettle());
        // Two further pages take the list from 20 to 40 and then to 60 rows.
        QVERIFY(awaitTask(rig.loading().loadMoreConversations()).succeeded());
        QVERIFY(awaitTask(rig.loading().loadMoreConversations()).succeeded());
        QCOMPARE(rig.fields().conversations.size(), 60);
        QVERIFY(!rig.fields().conversationsHasMore);

        // Index 4 is row 1005, whose last message rises from 9995 to 20000. It keeps its place on
        // the server's first page, so the poll sees it, and the list's own sorting then moves it
        // to the top.
        server[4] = row(QStringLiteral("1005"), QStringLiteral("20000"), false, QStringLiteral("Renamed"));
        QVERIFY(rig.poll());
        QCOMPARE(rig.fields().conversations.size(), 60);
        QCOMPARE(rig.fields().conversations.first().conversationId(), QStringLiteral("1005"));
        QCOMPARE(rig.fields().conversations.first().name(), QStringLiteral("Renamed"));
        QVERIFY(!rig.fields().conversationsHasMore);  // the paged rows stay paged

        // Without preserving, the list is the first page again.
        const auto fresh = awaitTask(rig.loading().refreshConversations(false));
        QCOMPARE(fresh.value->size(), 20);
        QCOMPARE(rig.fields().conversationsNextOffset, std::optional<qint64>(20));
    }

    void changeLoop_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<qint64>("storedCursor");
        QTest::addColumn<int>("requests");
        QTest::addColumn<qint64>("cursorAfter");
        // Starting at 0, the answers are 10, 20 and so on. The eighth request sends 70 and gets
        // 80, and the loop stops there although the server still reports more.
        QTest::newRow("growing cursor stops at eight") << "grow" << qint64(0) << 8 << qint64(80);
        // An answer of 40 to a request from 40 brings no progress, so one request is enough even
        // though more is reported. The cursor 0 row ends for the same reason.
        QTest::newRow("cursor that does not grow") << "same" << qint64(40) << 1 << qint64(40);
        QTest::newRow("cursor 0") << "zero" << qint64(0) << 1 << qint64(0);
        // Here the server reports nothing more, so the loop ends after one request but still
        // stores the new cursor, going from 7 to 9.
        QTest::newRow("no more") << "done" << qint64(7) << 1 << qint64(9);
    }
    void changeLoop()
    {
        QFETCH(QString, server);
        QFETCH(qint64, storedCursor);
        QFETCH(int, requests);
        QFETCH(qint64, cursorAfter);
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        const QString id = *rig.fields().activeConversationId;
        rig.chat.changes = [&](std::optional<qint64> cursor, const QString&) {
            ChatMessageChangesPage::Fields page;
            page.hasMore = server != QLatin1String("done");
            page.nextCursor = server == QLatin1String("grow") ? cursor.value_or(0) + 10
                : server == QLatin1String("same")            ? 40
                : server == QLatin1String("zero")            ? 0
                                                              : 9;
            return ChatMessageChangesPage(page);
        };
        // Start-up has already read the change feed. Clearing the record makes the counts below
        // cover this call alone, and the next line replaces the cursor that start-up primed.
        rig.chat.changeCursors.clear();
        rig.state->quietFields().changesCursor = storedCursor;
        QVERIFY(awaitTask(rig.loading().fetchAndApplyConversationChanges(id)).succeeded());
        QCOMPARE(rig.chat.changeCursors.size(), requests);
        // A stored cursor of 0 is sent as no cursor at all, not as the number 0.
        QCOMPARE(rig.chat.changeCursors.first(), storedCursor > 0 ? std::optional(storedCursor) : std::nullopt);
        if (server == QLatin1String("grow"))
            QCOMPARE(rig.chat.changeCursors.last(), std::optional<qint64>(70));
        QCOMPARE(rig.fields().changesCursor, cursorAfter);
    }

    void changesMergeOnlyNewerMessages()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        const QStringList before = messageIds(rig.fields());
        const qint64 last = before.last().toLongLong();
        const ChatMessage editing = rig.fields().activeConversation->messages().first();
        // Puts the first message into editing with text in the composer, so that its deletion
        // below also has to end the edit and empty the composer.
        rig.state->update([&](WorkspaceFields& f) {
            f.editingMessage = editing;
            f.composerText = QStringLiteral("half an edit");
        });
        const QString older = QString::number(last - 1);  // not loaded, and older than the last
        // The deleted id has a leading space and must still match. Of the two new messages only
        // the one numbered last + 5 is newer than the last loaded message; the one before the last
        // must not slip in.
        rig.loading().applyConversationChanges(ChatMessageChangesPage({
            .nextCursor = 77,
            .newMessages = {message(older), message(QString::number(last + 5))},
            .deletedMessageIds = {QStringLiteral(" ") + editing.id()},
        }));
        const QStringList after = messageIds(rig.fields());
        QVERIFY(after.contains(QString::number(last + 5)));
        QVERIFY(!after.contains(editing.id()));
        // Compares counts instead of requiring absence, so the check holds whether or not that id
        // was among the loaded messages.
        QCOMPARE(after.count(older), before.count(older));
        // The stored message count has to follow the list after both the removal and the addition.
        QCOMPARE(rig.fields().activeConversation->messagesCount(), qint64(after.size()));
        QCOMPARE(rig.fields().editingMessage, std::nullopt);
        QCOMPARE(rig.fields().composerText, QString());
        QCOMPARE(rig.fields().changesCursor, qint64(77));
    }

    // After a failed load of another conversation the old one stays shown and selected, and the
    // poll feeds it nothing of the new one.
    void pollNeverMixesConversations()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        const QString shown = *rig.fields().activeConversationId;
        const QString other = conversationWith(rig, "omar");
        QVERIFY(!other.isEmpty() && other != shown);
        const QStringList shownMessages = messageIds(rig.fields());
        rig.dev().setFault(QStringLiteral("chatConversation"), DevServerFault::httpStatus(500));
        rig.state->selectThread(other, QString());
        // selectThread returns before the load has ended. The wait relies on the loading flag
        // being up by then; if it were still down, the checks below would run too early.
        QVERIFY(QTest::qWaitFor([&] { return !rig.fields().isLoadingConversation; }, VelmorTest::patienceMs));
        QVERIFY(rig.fields().errorMessage);
        QCOMPARE(rig.fields().activeConversationId, std::optional(shown));
        QCOMPARE(rig.fields().activeConversation->conversationId(), shown);

        // Gives the other conversation something new, so a poll that wrongly followed it would
        // have a message to bring in.
        rig.dev().postMessageAs(rig.dev().memberId(QStringLiteral("omar")), other.toLongLong(), QStringLiteral("ping"));
        rig.chat.changeConversations.clear();
        rig.chat.messageSyncConversations.clear();
        QVERIFY(rig.poll());
        // Shows that the poll did ask for changes. Without this, the two checks that follow would
        // also pass for a poll that did nothing.
        QVERIFY(!rig.chat.changeConversations.isEmpty());
        QVERIFY(!rig.chat.changeConversations.contains(other));
        QVERIFY(!rig.chat.messageSyncConversations.contains(other));
        QCOMPARE(messageIds(rig.fields()), shownMessages);
    }

    // Results that arrive after the user moved on are dropped.
    void lateResultsAreDropped()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        const QString first = *rig.fields().activeConversationId;
        const QString second = conversationWith(rig, "omar");
        Gate changes;
        rig.chat.changesGate = &changes;
        // The first conversation's feed brings a new message; the second's is quiet.
        rig.chat.changes = [&](std::optional<qint64>, const QString& id) {
            if (id != first)
                return ChatMessageChangesPage({.nextCursor = 5});
            const ChatMessage late = message(QStringLiteral("999999")).copyWith({.conversationId = id});
            return ChatMessageChangesPage({.nextCursor = 5, .newMessages = {late}});
        };
        rig.chat.changeConversations.clear();
        auto poll = rig.loading().pollChats();
        // The gate may be taken off only after the poll's request for the first conversation is
        // recorded. Earlier, that request could pass freely and nothing would arrive late.
        QVERIFY(QTest::qWaitFor([&] { return rig.chat.changeConversations == QStringList{first}; }, VelmorTest::patienceMs));
        rig.chat.changesGate = nullptr;
        // The second conversation loads completely while the first one's changes are still held.
        // Only then is message 999999 released, and it must not appear.
        QVERIFY(open(rig, second));
        changes.open();
        QVERIFY(QTest::qWaitFor([&] { return !rig.fields().isPolling; }, VelmorTest::patienceMs));
        QVERIFY(!messageIds(rig.fields()).contains(QStringLiteral("999999")));
        QCOMPARE(rig.fields().activeConversation->conversationId(), second);
        // Guards the premise: were both ids the same, the late message would belong to the open
        // conversation.
        QVERIFY(first != second);
    }

    // Two selections whose answers cross: the later selection stays open.
    void laterSelectionWins()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        const QString slow = conversationWith(rig, "lena");
        const QString fast = conversationWith(rig, "omar");
        Gate held;
        // The gate is on only while the slow selection is made, so the fast one passes freely and
        // finishes first.
        rig.chat.conversationGate = &held;
        rig.state->selectThread(slow, QString());
        rig.chat.conversationGate = nullptr;
        QVERIFY(open(rig, fast));
        held.open();
        // The loading flag is already down once the fast conversation is open, so there is nothing
        // to wait for. The fixed pause gives the held answer time to arrive and do harm if it were
        // accepted.
        QTest::qWait(100);
        QCOMPARE(rig.fields().activeConversationId, std::optional(fast));
        QCOMPARE(rig.fields().activeConversation->conversationId(), fast);
        QVERIFY(!rig.fields().isLoadingConversation);
    }

    void categoryFetchWaitsForTheOneUnderWay()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        // A browser closed while its page was on the way, and opened again at once.
        Gate held;
        rig.chat.sharedContentGate = &held;
        // The returned task is not awaited; the request stays held at the gate with the loading
        // flag up.
        rig.loading().fetchSharedContentCategory(QStringLiteral("media"), std::nullopt);
        QVERIFY(rig.fields().isLoadingSharedCategory);
        // Fires while awaitTask below is waiting. The gate is taken off before it is opened, so a
        // request made by the second call is not held. Using the gate as context cancels the timer
        // if the gate is destroyed first.
        QTimer::singleShot(300, &held, [&] {
            rig.chat.sharedContentGate = nullptr;
            held.open();
        });
        const auto again = awaitTask(rig.loading().fetchSharedContentCategory(QStringLiteral("media"), std::nullopt));
        QVERIFY(again.succeeded());
        // The second call must end with an actual page, not with an empty result because a fetch
        // was already running.
        QVERIFY(again.value->has_value());
        QVERIFY(!rig.fields().isLoadingSharedCategory);
    }

    // An answer for the list that started before a search (a poll, an earlier search, a further
    // page, a poll during a search waiting for its unfiltered page) never replaces or joins the
    // search's rows, then or in later polls.
    void aLateListAnswerLosesToTheSearch_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("poll") << QStringLiteral("poll");
        QTest::newRow("earlier search") << QStringLiteral("search");
        QTest::newRow("further page") << QStringLiteral("page");
        QTest::newRow("poll during a search") << QStringLiteral("poll during a search");
    }
    void aLateListAnswerLosesToTheSearch()
    {
        QFETCH(QString, held);
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QVERIFY(rig.fields().conversationsHasMore);
        Gate gate;
        int before = rig.chat.conversationPageRequests;
        if (held == u"poll during a search") {
            QVERIFY(awaitTask(rig.loading().submitSearch(QStringLiteral("a"))).succeeded());
            QVERIFY(rig.settle());
            QVERIFY(rig.fields().conversations.size() > 1);
            before = rig.chat.conversationPageRequests;
            // The search's own page answers; the unfiltered one for notifications is held.
            rig.loading().pollChats();
            // The poll's first request goes out within the call, before the gate is set, so it is
            // answered. The gate set next catches only the second, unfiltered request.
            QCOMPARE(rig.chat.conversationPageRequests, before + 1);
            rig.chat.conversationsGate = &gate;
            QVERIFY(QTest::qWaitFor([&] { return rig.chat.conversationPageRequests == before + 2; }, VelmorTest::patienceMs));
            // Brings the count in line with the other cases, where before + 1 includes the held
            // request. If before was 5, the poll makes it 7 and before becomes 6, so the new
            // search is recognised at 8.
            ++before;
        } else {
            // In these cases the very first request is the one to hold, so the gate is set before
            // the step starts. The count afterwards proves the request is out before the gate is
            // taken off.
            rig.chat.conversationsGate = &gate;
            if (held == u"poll")
                rig.loading().pollChats();
            else if (held == u"search")
                rig.loading().submitSearch(QStringLiteral("a"));
            else
                rig.loading().loadMoreConversations();
            QCOMPARE(rig.chat.conversationPageRequests, before + 1);
        }
        rig.chat.conversationsGate = nullptr;

        // Runs without a gate and finishes while the older answer is still held. Its single row is
        // checked before the release, so a later change can only come from what follows.
        rig.loading().submitSearch(QStringLiteral("lena"));
        QVERIFY(QTest::qWaitFor([&] { return rig.chat.conversationPageRequests >= before + 2; }, VelmorTest::patienceMs));
        QVERIFY(QTest::qWaitFor([&] { return !rig.fields().isLoadingWorkspace; }, VelmorTest::patienceMs));
        QCOMPARE(rig.fields().conversations.size(), qsizetype(1));
        gate.open();
        QVERIFY(rig.settle());
        QVERIFY(!rig.fields().isLoadingMoreConversations);
        for (int i = 0; i < 2; ++i)
            QVERIFY(rig.poll());
        QCOMPARE(rig.fields().searchQuery, QStringLiteral("lena"));
        QCOMPARE(rig.fields().conversations.size(), qsizetype(1));
        // The size alone would not notice the right row being swapped for another one.
        QCOMPARE(rig.fields().conversations.first().name(), QStringLiteral("Lena Brandt"));
        QVERIFY(!rig.fields().conversationsHasMore);
    }

    void newestSharedContentLoadOwnsTheSpinner()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        const QString first = *rig.fields().activeConversationId;
        const QString second = conversationWith(rig, "omar");

        // Switching while both overviews are under way: the first one's late answer is dropped.
        Gate shared;
        rig.chat.sharedContentGate = &shared;
        rig.chat.sharedContentConversations.clear();
        rig.state->selectThread(second, QString());
        // Waits until the second conversation's request is recorded. The gate stays on for the
        // next call too, so both loads are under way at once and are released together.
        QVERIFY(QTest::qWaitFor([&] { return rig.chat.sharedContentConversations.size() == 1; }, VelmorTest::patienceMs));
        rig.loading().loadSharedContent(first);  // e.g. a message with a link arrived for the first
        QVERIFY(rig.fields().isLoadingSharedContent);
        rig.chat.sharedContentGate = nullptr;
        shared.open();
        QVERIFY(QTest::qWaitFor([&] { return !rig.fields().isLoadingSharedContent; }, VelmorTest::patienceMs));
        // A short pause after the flag goes down, to catch a late answer that would raise it
        // again.
        QTest::qWait(20);
        QVERIFY(!rig.fields().isLoadingSharedContent);
        QVERIFY(rig.fields().sharedContent);
        QCOMPARE(rig.fields().sharedContent->conversationId(), second);
        QVERIFY(first != second);

        // A load for a conversation that is no longer open still ends the spinner.
        QVERIFY(awaitTask(rig.loading().loadSharedContent(first)).succeeded());
        QVERIFY(!rig.fields().isLoadingSharedContent);
        QCOMPARE(rig.fields().sharedContent->conversationId(), second);
    }

    void callCheckFailureEndsOnlyThatPoll()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        int checks = 0;
        // The co_return is never reached, but it makes the lambda a coroutine. Without it the
        // exception would leave the call itself and not come out of the awaited task.
        rig.state->setIncomingCallCheck([&checks]() -> QCoro::Task<void> {
            ++checks;
            throw AuthException(QStringLiteral("Chat request failed."));
            co_return;
        });
        // The failed check shows no error and leaves the polling flag down. The next poll calls
        // the check again, which brings the count to 2.
        QVERIFY(rig.poll());
        QVERIFY(!rig.fields().isPolling);
        QVERIFY(!rig.fields().errorMessage);
        QVERIFY(rig.poll());
        QCOMPARE(checks, 2);

        // While the calls section shows, the open conversation is not polled.
        rig.state->selectSection(1);
        rig.chat.changeConversations.clear();
        QVERIFY(rig.poll());
        QVERIFY(rig.chat.changeConversations.isEmpty());
        QCOMPARE(checks, 3);
    }

    // A search opens the first row the list shows, an archived match too, or nothing when the
    // list shows none.
    void aSearchOpensTheFirstRowTheListShows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("opened");
        QTest::newRow("shown match") << QStringLiteral("lena") << QStringLiteral("lena");
        QTest::newRow("archived match only") << QStringLiteral("priya") << QStringLiteral("priya");
        QTest::newRow("no match") << QStringLiteral("zzqq") << QString();
    }
    void aSearchOpensTheFirstRowTheListShows()
    {
        QFETCH(QString, query);
        QFETCH(QString, opened);
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        // Taken before the search as the value to keep. It must be above 1, because a search that
        // leaves one row could otherwise show the same number by chance.
        const int unread = WorkspaceThreads::unreadCount(rig.fields().conversations);
        QVERIFY(unread > 1);
        rig.loading().submitSearch(query);
        QVERIFY(QTest::qWaitFor([&] { return rig.fields().searchQuery == query && !rig.fields().isLoadingWorkspace; },
                                20000));
        QVERIFY(rig.settle());
        const WorkspaceFields& f = rig.fields();
        // Works out the visible rows from the current fields, so the expected first row follows
        // the same filter and sorting as the list. The last argument is true while the listed rows
        // belong to a query.
        const QList<ConversationListItem> shown = WorkspaceThreads::visibleThreads(
            WorkspaceSection::chats, f.threadFilterIndex, f.conversations, f.contacts, !f.listedQuery.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(shown.isEmpty());
            // A missing id and an empty one both count as nothing open.
            QVERIFY(f.activeConversationId.value_or(QString()).isEmpty());
            QVERIFY(!f.activeConversation);
        } else {
            QVERIFY(!shown.isEmpty());
            QCOMPARE(f.activeConversationId, shown.first().conversationId);
            QCOMPARE(f.activeConversationId.value_or(QString()), conversationWith(rig, opened.toLatin1().constData()));
        }
        // The search narrows the list, not the member's unread conversations.
        QCOMPARE(WorkspaceThreads::sidebarUnreadCount(f.listedQuery, f.conversations, f.unreadOutsideSearch), unread);

        // Clearing the search opens nothing by itself and keeps what is open.
        const std::optional<QString> before = f.activeConversationId;
        rig.loading().submitSearch(QString());
        QVERIFY(QTest::qWaitFor([&] { return rig.fields().listedQuery.isEmpty() && !rig.fields().isLoadingWorkspace; },
                                20000));
        QVERIFY(rig.settle());
        QCOMPARE(rig.fields().activeConversationId.value_or(QString()), before.value_or(QString()));
        // A conversation is loaded exactly when an id was open before. After the search without
        // matches both stay empty, so clearing it must not open a row.
        QCOMPARE(bool(rig.fields().activeConversation), !before.value_or(QString()).isEmpty());
    }
};

// Creates a core application without a GUI, which supplies the event loop for the waits and
// timers. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TstWorkspaceLoading)
#include "tst_workspace_loading.moc"
