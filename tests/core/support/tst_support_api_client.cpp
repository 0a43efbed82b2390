/*
 * Drives the support client against a loopback server holding demo tickets, first through the
 * normal flow of listing, opening, creating, replying and changing status, then through bad
 * envelopes and lost connections. The list() and open() helpers await a call and unwrap its value,
 * while tests that expect a failure call the client directly and inspect the outcome. Requests are
 * read back from the server by route key, and that key returns the latest one, so a check must
 * come before the next call on the same route. The list and the single ticket share one key. A new
 * loopback per test discards the tickets and status changes made by the one before.
 */
#include "core/auth/auth_exception.h"
#include "core/network/api_logger.h"
#include "core/network/transport_exception.h"
#include "core/support/support_api_client.h"
#include "support/await_task.h"
#include "support/chat_loopback.h"

#include <QTest>

#include <memory>

namespace {

// The rows write JSON with single quotes, which spares them escaped double quotes, and pass it
// through here to become a body.
QByteArray j(const char* text) { return ChatLoopback::quoted(text); }

QString dumped(const Json& value) { return QString::fromStdString(value.dump()); }

template <typename T>
QString failureMessage(const TaskOutcome<T>& outcome) {
    // The outcome's type depends on T, so the template keyword is required for the call to parse.
    const auto failure = outcome.template failureAs<AuthException>();
    // The substitute text makes a comparison fail readably when the call succeeded or failed with
    // another exception, instead of reading an empty result.
    return failure ? failure->message() : QStringLiteral("<no AuthException>");
}

}  // namespace

// Q_OBJECT in a .cpp file makes the .moc include at the end necessary.
class TestSupportApiClient : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatLoopback> loopback;
    // Uses the HTTP object owned by the loopback through a raw pointer and must not outlive it.
    std::unique_ptr<SupportApiClient> client;
    // The member's token, which the helpers use when no other is given. The requester checks below
    // show that it belongs to maya.
    QString token;

    DevServer& server() { return loopback->server.server(); }
    DevServerRequest last(const char* key) { return loopback->lastRequest(QString::fromLatin1(key)); }

    // An empty "as" means the default member, so this helper cannot test a call without a token;
    // failuresReachTheCaller() calls the client itself for that.
    SupportTicketsPage list(qint64 page, const QString& search = {}, std::optional<QString> status = std::nullopt,
                            const QString& as = {}) {
        auto outcome = awaitTask(client->fetchTickets(page, search, status, as.isEmpty() ? token : as));
        if (!outcome.succeeded()) qWarning() << failureText(outcome.error);
        // A failed call yields a default page after the warning, so the test goes on to a failed
        // check and does not read a missing value.
        return outcome.value.value_or(SupportTicketsPage());
    }
    // Works like list(), including the default value on failure, so an unexpected error shows up
    // as a warning and then as a wrong field.
    SupportTicketDetails open(qint64 id, const QString& as = {}) {
        auto outcome = awaitTask(client->fetchTicket(id, as.isEmpty() ? token : as));
        if (!outcome.succeeded()) qWarning() << failureText(outcome.error);
        return outcome.value.value_or(SupportTicketDetails());
    }
    // Takes the first match on page 1, or 0 when there is none. It sends a list request, which
    // then is the latest one under "supportTickets".
    qint64 ticketWithStatus(const QString& status) {
        const SupportTicketsPage page = list(1, {}, status);
        return page.tickets().isEmpty() ? 0 : page.tickets().first().id();
    }

private Q_SLOTS:
    // Silences the request log for the whole run.
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    void init() {
        loopback = std::make_unique<ChatLoopback>();
        // On failure init() returns before the client exists, and Qt Test skips the test function.
        QVERIFY(loopback->server.isListening());
        client = std::make_unique<SupportApiClient>(loopback->http.get());
        token = loopback->token;
    }
    void cleanup() {
        // Reset in this order, since the client still points into the loopback.
        client.reset();
        loopback.reset();
    }

    void listsPagesWithTheirQuery() {
        const SupportTicketsPage first = list(1);
        // The member's 24 tickets at 20 to a page make one full page and a second with 4, which is
        // why a next page is expected here and none after it.
        QCOMPARE(first.tickets().size(), qsizetype(20));
        QVERIFY(first.hasMore());
        QCOMPARE(first.nextPage(), std::optional<qint64>(2));
        QCOMPARE(first.page(), qint64(1));
        QCOMPARE(first.stats().total(), qint64(24));
        QCOMPARE(first.statusOptions().size(), qsizetype(5));
        QVERIFY(!first.viewer().canManage());
        const DevServerRequest request = last("supportTickets");
        QCOMPARE(request.method, QStringLiteral("GET"));
        // The raw text is compared, so the order of the parameters counts, and a search or status
        // that was not given must leave no empty parameter behind.
        QCOMPARE(request.rawQuery, QByteArray("page=1&results=20"));
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.hasHeader("Content-Type"));
        QCOMPARE(request.header("x-auth-token"), token.toUtf8());

        // A search and a status made of spaces are treated as not given, as the query below shows.
        const SupportTicketsPage second = list(2, QStringLiteral("   "), QStringLiteral("  "));
        QCOMPARE(second.tickets().size(), qsizetype(4));
        QVERIFY(!second.hasMore());
        QVERIFY(!second.nextPage());
        QCOMPARE(last("supportTickets").rawQuery, QByteArray("page=2&results=20"));
        // No ticket of page 1 comes again on page 2.
        for (const SupportTicket& t : second.tickets()) {
            for (const SupportTicket& u : first.tickets()) QVERIFY(t.id() != u.id());
        }
    }

    void listsBySearchAndStatus() {
        const SupportTicketsPage found = list(2, QStringLiteral("  camera & co  "));
        // The search is trimmed, spaces become + and the ampersand becomes %26. Left as it is, the
        // ampersand would end the value and start another parameter.
        QCOMPARE(last("supportTickets").rawQuery, QByteArray("page=2&results=20&query=camera+%26+co"));
        QVERIFY(found.tickets().isEmpty());
        const SupportTicketsPage camera = list(1, QStringLiteral(" Camera "));
        QCOMPARE(camera.tickets().size(), qsizetype(1));
        QCOMPARE(camera.tickets().first().subject(), QStringLiteral("Camera not found on Linux"));
        // The server decodes the value, and its capital letter is sent unchanged.
        QCOMPARE(last("supportTickets").queryValue(QStringLiteral("query")), QStringLiteral("Camera"));

        const SupportTicketsPage closed = list(1, {}, QStringLiteral(" closed "));
        // The status is trimmed as well, and is left out when none is given.
        QCOMPARE(last("supportTickets").rawQuery, QByteArray("page=1&results=20&status=closed"));
        QCOMPARE(closed.tickets().size(), qsizetype(4));
        for (const SupportTicket& t : closed.tickets()) {
            QCOMPARE(t.status(), QStringLiteral("closed"));
            // For the member a closed ticket allows neither a reply nor a status change.
            QVERIFY(!t.canReply());
            QVERIFY(!t.canUpdate());
        }
    }

    void opensATicketWithRepliesFromBothSides() {
        const qint64 id = ticketWithStatus(QStringLiteral("in_progress"));
        // Guards against the helper's 0, which would otherwise be opened as a ticket id.
        QVERIFY(id > 0);
        const SupportTicketDetails details = open(id);
        QCOMPARE(details.ticket().id(), id);
        // This reads the request made by open(), not the earlier list request under the same key.
        QCOMPARE(last("supportTickets").path.endsWith(QStringLiteral("/support/tickets/%1").arg(id)), true);
        QVERIFY(details.ticket().canReply());
        QVERIFY(details.ticket().canUpdate());
        // The requester may be absent, so it is checked before it is dereferenced.
        QVERIFY(details.ticket().requester());
        QCOMPARE(details.ticket().requester()->username(), QStringLiteral("maya"));
        bool agentSide = false;
        bool memberSide = false;
        for (const SupportTicketReply& reply : details.replies()) {
            QVERIFY(reply.author());
            // The flags gather over all replies, so the order of the conversation does not matter,
            // only that each side has spoken at least once. Agents appear under the team's name
            // and members under their own.
            agentSide = agentSide || (reply.isAgent() && reply.author()->displayName() == QStringLiteral("Velmor Support"));
            memberSide = memberSide || (!reply.isAgent() && reply.author()->username() == QStringLiteral("maya"));
        }
        QVERIFY(agentSide);
        QVERIFY(memberSide);
        // The count on the ticket must agree with the replies delivered beside it.
        QCOMPARE(details.ticket().repliesCount(), qint64(details.replies().size()));

        // Another member's ticket does not exist for this one.
        auto missing = awaitTask(client->fetchTicket(id, server().issueToken(QStringLiteral("lena"))));
        QCOMPARE(failureMessage(missing), QStringLiteral("This ticket does not exist."));
    }

    void createsRepliesAndChangesStatus() {
        auto created = awaitTask(client->createTicket(QStringLiteral("  Printer jams  "), QStringLiteral(" It jams on page two. "), token));
        QVERIFY(created.succeeded());
        // The result is an optional holding the new id, and may be read because success was
        // checked just before.
        const qint64 id = *created.value;
        QVERIFY(id > 0);
        // Dumped text is compared as a whole, so an extra key or an untrimmed value would fail.
        QCOMPARE(dumped(LoopbackServer::bodyOf(last("supportTicketCreate"))),
                 QStringLiteral(R"({"subject":"Printer jams","text":"It jams on page two."})"));
        QCOMPARE(last("supportTicketCreate").header("Content-Type"), QByteArray("application/json"));
        // The new ticket is listed first.
        QCOMPARE(list(1).tickets().first().id(), id);

        // The text comes before the id in this call; the id travels in the path and not in the
        // body.
        QVERIFY(awaitTask(client->replyToTicket(QStringLiteral("  More detail  "), id, token)).succeeded());
        QCOMPARE(dumped(LoopbackServer::bodyOf(last("supportTicketReply"))), QStringLiteral(R"({"text":"More detail"})"));
        QVERIFY(last("supportTicketReply").path.endsWith(QStringLiteral("/reply/%1").arg(id)));
        SupportTicketDetails details = open(id);
        // The ticket's opening message is not counted among the replies, so one reply makes one
        // entry.
        QCOMPARE(details.replies().size(), qsizetype(1));
        // Text was sent plain and comes back as an HTML paragraph.
        QCOMPARE(details.replies().first().text(), QStringLiteral("<p>More detail</p>"));
        QVERIFY(!details.replies().first().isAgent());

        QVERIFY(awaitTask(client->updateTicket(QStringLiteral(" solved "), id, token)).succeeded());
        QCOMPARE(dumped(LoopbackServer::bodyOf(last("supportTicketUpdate"))), QStringLiteral(R"({"status":"solved"})"));
        // Opening the ticket again proves that the server stored the change and did not merely
        // accept the request.
        QCOMPARE(open(id).ticket().status(), QStringLiteral("solved"));

        auto blank = awaitTask(client->updateTicket(QStringLiteral("  "), id, token));
        // A blank status is left out of the body, but the request is still sent. The refusal that
        // follows therefore comes from the server.
        QCOMPARE(dumped(LoopbackServer::bodyOf(last("supportTicketUpdate"))), QStringLiteral("{}"));
        QCOMPARE(failureMessage(blank), QStringLiteral("Unknown ticket status."));
    }

    void refusesAStatusChangeTheMemberMayNotMake() {
        const qint64 closed = ticketWithStatus(QStringLiteral("closed"));
        auto refused = awaitTask(client->updateTicket(QStringLiteral("opened"), closed, token));
        QCOMPARE(failureMessage(refused), QStringLiteral("Only the support team can change the status of a closed ticket."));
        // The refusal must leave the ticket as it was, so it is read again.
        QCOMPARE(open(closed).ticket().status(), QStringLiteral("closed"));
        auto reply = awaitTask(client->replyToTicket(QStringLiteral("Hello?"), closed, token));
        QCOMPARE(failureMessage(reply), QStringLiteral("This ticket is closed."));

        // The support team sees every ticket and may reopen it.
        const QString manager = server().issueToken(QStringLiteral("emma"));
        const SupportTicketsPage all = list(1, {}, std::nullopt, manager);
        QVERIFY(all.viewer().canManage());
        // Two more than the 24 the member sees, because the count covers other members' tickets
        // too.
        QCOMPARE(all.stats().total(), qint64(26));
        // Reopening comes before the reply, as a closed ticket has just refused one from the
        // member.
        QVERIFY(awaitTask(client->updateTicket(QStringLiteral("opened"), closed, manager)).succeeded());
        QVERIFY(awaitTask(client->replyToTicket(QStringLiteral("Reopened for you."), closed, manager)).succeeded());
        // Read with the member's token, so this checks what the other side sees of the team's
        // work.
        const SupportTicketDetails reopened = open(closed);
        QCOMPARE(reopened.ticket().status(), QStringLiteral("opened"));
        QVERIFY(reopened.replies().last().isAgent());
        // Once the ticket is open again, the member regains the right that closing took away.
        QVERIFY(reopened.ticket().canUpdate());
    }

    void envelope_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");  // empty: accepted
        // Case does not matter in the status word.
        QTest::newRow("success in capitals") << 200 << j("{'status':'SUCCESS','data':{'items':[]}}") << QString();
        // Spaces do: the status is not trimmed, so this HTTP 200 is a refusal.
        QTest::newRow("leading space") << 200 << j("{'status':' success','message':'Nope'}") << "Nope";
        QTest::newRow("blank message, error text") << 400 << j("{'status':'error','message':'  ','error':'Bad input'}") << "Bad input";
        // Trimming serves only to decide whether a message is blank. The chosen text keeps its
        // spaces.
        QTest::newRow("message as sent") << 403 << j("{'status':'error','message':' Closed. ','error':'x'}") << " Closed. ";
        QTest::newRow("error as sent") << 403 << j("{'status':'error','message':'','error':' Refused '}") << " Refused ";
        // A null message counts as missing, and with no error text either the fixed sentence
        // remains.
        QTest::newRow("neither") << 400 << j("{'status':'error','message':null}") << "Support request failed.";
        // The body's success does not outweigh the HTTP status, but its message is still used.
        QTest::newRow("success status but HTTP 500") << 500 << j("{'status':'success','message':'Server down'}") << "Server down";
        // Without a status the reply is no success, even with HTTP 200 and data present.
        QTest::newRow("missing status") << 200 << j("{'data':{}}") << "Support request failed.";
        QTest::newRow("not JSON with 500") << 500 << QByteArray("<html>oops</html>") << "The server returned an invalid support response.";
        // Valid JSON is not enough; a list where the envelope object belongs gets the same message
        // as a body that does not parse.
        QTest::newRow("a JSON list") << 200 << QByteArray("[1,2]") << "The server returned an invalid support response.";
    }
    void envelope() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        server().setFault(QStringLiteral("supportTickets"), DevServerFault::httpStatus(status, body));
        // Called directly because list() would swap the failure for a default page.
        auto outcome = awaitTask(client->fetchTickets(1, {}, std::nullopt, token));
        QVERIFY(outcome.finished);
        if (failure.isEmpty()) QVERIFY(outcome.succeeded());
        else QCOMPARE(failureMessage(outcome), failure);
    }

    void createdIds_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("id");
        // The first key wins and may be text: '15' gives 15, and the 3 under id is ignored.
        QTest::newRow("ticket_id text") << j("{'status':'success','data':{'ticket_id':'15','id':3}}") << qint64(15);
        QTest::newRow("null ticket_id falls to id") << j("{'status':'success','data':{'ticket_id':null,'id':9}}") << qint64(9);
        // A ticket was accepted but its id is unknown. The call still succeeds, and 0 tells the
        // caller so.
        QTest::newRow("no data") << j("{'status':'success'}") << qint64(0);
        QTest::newRow("null data") << j("{'status':'success','data':null}") << qint64(0);
        // A real is not converted, even when it is whole: 9.0 gives 0 and not 9.
        QTest::newRow("real id does not parse") << j("{'status':'success','data':{'id':9.0}}") << qint64(0);
        QTest::newRow("neither key") << j("{'status':'success','data':{}}") << qint64(0);
    }
    void createdIds() {
        QFETCH(QByteArray, body);
        // The body replaces the whole answer, so each row has to include its own envelope.
        loopback->replyBody(QStringLiteral("supportTicketCreate"), body);
        auto outcome = awaitTask(client->createTicket(QStringLiteral("Sub"), QStringLiteral("Message text"), token));
        QVERIFY(outcome.succeeded());
        // Compares against the "id" column of the current row without fetching it first.
        QTEST(*outcome.value, "id");
    }

    void failuresReachTheCaller() {
        // Data that is text and not an object is an error, unlike missing or null data, which
        // gives the id 0.
        loopback->replyBody(QStringLiteral("supportTicketCreate"), j("{'status':'success','data':'15'}"));
        auto odd = awaitTask(client->createTicket(QStringLiteral("Sub"), QStringLiteral("Message text"), token));
        QCOMPARE(failureMessage(odd), QStringLiteral("The server returned an invalid support response."));

        // Set on the list's key, yet it reaches fetchTicket() because both use that route key.
        server().setFault(QStringLiteral("supportTickets"), DevServerFault::drop(2));
        auto dropped = awaitTask(client->fetchTicket(1201, token));
        // The task has to end when the connection is lost, and not leave the caller waiting.
        QVERIFY(dropped.finished);
        // A lost connection stays a TransportException and is not turned into an AuthException, so
        // callers can tell it from a refusal.
        QVERIFY(dropped.template failureAs<TransportException>().has_value());

        auto signedOut = awaitTask(client->fetchTickets(1, {}, std::nullopt, QString()));
        QVERIFY(signedOut.template failureAs<AuthException>().has_value());
    }
};

// A QCoreApplication is enough, since the tests await tasks but show no windows.
QTEST_GUILESS_MAIN(TestSupportApiClient)
#include "tst_support_api_client.moc"
