/*
 * Runs the chat client, and the HTTP client beneath it, against a loopback server in this process,
 * and checks what callers hear when a reply is lost, too large, slow, cut off or oddly encoded.
 * Most tests set a fault on the server under an endpoint key, drive one request to its end with
 * run(), then compare the caller's outcome with the requests the server recorded. start() leaves a
 * request in flight for the tests that end it from the client side. init() builds a new
 * ChatLoopback for each test row, so limits, faults and recorded requests do not carry over.
 */
#include "core/auth/auth_exception.h"
#include "core/config/api_endpoints.h"
#include "core/network/api_http_client.h"
#include "core/network/http_response.h"
#include "core/network/transport_exception.h"
#include "dev_server_store.h"
#include "support/await_task.h"
#include "support/chat_loopback.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include "support/patient_waits.h"

namespace {

using C = ChatApiClient::MessageContent;

QByteArray utf8(const char* text)
{
    return QByteArray(text);
}

} // namespace

// The HTTP layer under every server client, against the loopback server.
class TestApiHttpClient : public QObject {
    Q_OBJECT
    std::unique_ptr<ChatLoopback> chat;
    // Lives as long as the test object, not one test. Rows that write notes.txt therefore share
    // one path, and opening it WriteOnly empties it first.
    QTemporaryDir files;

    // A failure comes back in the outcome's error field instead of being thrown, so a test can
    // inspect it.
    template <typename T>
    TaskOutcome<T> run(QCoro::Task<T> task)
    {
        return awaitTask(std::move(task), 10000);
    }
    // Reaches through chat, so it is valid only between init() and cleanup().
    DevServer& server() { return chat->server.server(); }
    // Runs the task without waiting for it.
    template <typename T>
    std::shared_ptr<TaskOutcome<T>> start(QCoro::Task<T> task)
    {
        // On the heap because start() returns before the task ends: the task later fills in the
        // same object the test is holding.
        auto outcome = std::make_shared<TaskOutcome<T>>();
        await_task_detail::collect(std::move(task), outcome);
        return outcome;
    }

    // Returns the message of a TransportException. An error of another type gives an empty string,
    // so comparing the result with a message checks the type as well.
    QString transportFailure(std::exception_ptr error)
    {
        TaskOutcome<void> outcome;
        outcome.error = error;
        const auto failure = outcome.failureAs<TransportException>();
        return failure ? failure->message() : QString();
    }

    // Returns -1 for a conversation the store does not have, which keeps it apart from an empty
    // one, 0.
    qsizetype storedMessages(qint64 conversationId)
    {
        const DevConversation* c = server().store().conversation(conversationId);
        return c ? qsizetype(c->messages.size()) : -1;
    }

private Q_SLOTS:
    void init()
    {
        chat = std::make_unique<ChatLoopback>();
        // A failed check in init() makes Qt Test skip the test function, so no test runs without a
        // listening server.
        QVERIFY(chat->server.isListening());
    }
    void cleanup() { chat.reset(); }

    // A request that changes state, on a connection a GET has just used, reaches a server that
    // handles it and then drops the connection: it arrives once, and the caller hears of it.
    void stateChangeIsNeverSentTwice_data()
    {
        QTest::addColumn<QString>("operation");
        // The server endpoint that gets the fault and whose requests are counted. Send and delete
        // share one, as they differ only in the HTTP method.
        QTest::addColumn<QString>("key");
        QTest::newRow("send (POST)") << "send" << "chatMessage";
        QTest::newRow("delete (DELETE)") << "delete" << "chatMessage";
        QTest::newRow("upload (multipart POST)") << "upload" << "chatUploadFile";
    }
    void stateChangeIsNeverSentTwice()
    {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        ChatApiClient* client = chat->client.get();
        const QString token = chat->token;
        // Stores a message of the user's own first, so that the delete row has something to
        // delete.
        auto sent = run(client->sendMessage(QStringLiteral("101"), std::nullopt, token, C{.message = QStringLiteral("mine")}));
        QVERIFY(sent.succeeded());
        const QString ownMessageId = sent.value->lastMessage()->id();
        const QString uploadPath = files.filePath(QStringLiteral("notes.txt"));
        QFile file(uploadPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("some notes");
        // Closing writes the text out to disk before the upload row reads the file by its path.
        file.close();

        QVERIFY(run(client->fetchStickers(token)).succeeded());  // the connection is warm now
        // Taken after the setup message, and the requests are cleared after the warm-up, so both
        // counts cover only the operation under test.
        const qsizetype before = storedMessages(101);
        server().clearRequests();
        // The fault covers five answers, more than the one request expected. A resend would be
        // dropped as well and would show as a second recorded request.
        server().setFault(key, DevServerFault::answerThenDrop(5));

        // Only the error is kept from whichever operation runs, so one set of checks serves all
        // three.
        TaskOutcome<void> outcome;
        if (operation == "send")
            outcome.error = run(client->sendMessage(QStringLiteral("101"), std::nullopt, token,
                                                    C{.message = QStringLiteral("once")})).error;
        else if (operation == "delete")
            outcome.error = run(client->deleteMessage(ownMessageId, token)).error;
        else
            outcome.error = run(client->uploadFile(uploadPath, token)).error;

        QVERIFY(!transportFailure(outcome.error).isEmpty());
        // Not a plain failure to try again: the server may have made the change.
        QVERIFY(TransportException::leftOutcomeUnknown(outcome.error));
        QCOMPARE(server().requestsFor(key).size(), size_t(1));
        // The store shows that the server did the work although the caller saw a failure: from 3
        // messages, a send leaves 4 and a delete leaves 2. A message sent twice would leave 5. The
        // upload row adds no message, so it has only the request count.
        if (operation == "send")
            QCOMPARE(storedMessages(101), before + 1);
        if (operation == "delete")
            QCOMPARE(storedMessages(101), before - 1);
    }

    // A read whose answer was lost is asked again by Qt, once: it changes nothing. Lost again,
    // its caller hears that no answer came.
    void readLostAfterHandlingIsAskedAgainOnce_data()
    {
        // How many answers in a row the server drops after handling the request.
        QTest::addColumn<int>("lost");
        QTest::addColumn<bool>("answered");
        // The first answer is dropped and the second arrives: two requests and a success.
        QTest::newRow("lost once") << 1 << true;
        // Both the first answer and that of the repeat are dropped. The server still sees two
        // requests, not five, because there is only one repeat.
        QTest::newRow("lost every time") << 5 << false;
    }
    void readLostAfterHandlingIsAskedAgainOnce()
    {
        QFETCH(int, lost);
        QFETCH(bool, answered);
        const QString token = chat->token;
        QVERIFY(run(chat->client->fetchReactionTypes(token)).succeeded());  // the connection is warm now
        server().clearRequests();
        server().setFault(QStringLiteral("chatStickers"), DevServerFault::answerThenDrop(lost));
        const auto outcome = run(chat->client->fetchStickers(token));
        QCOMPARE(outcome.succeeded(), answered);
        QCOMPARE(server().requestsFor(QStringLiteral("chatStickers")).size(), size_t(2));
        if (!answered)
            QVERIFY(TransportException::leftOutcomeUnknown(outcome.error));
    }

    void replySizeIsCapped_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::newRow("a Content-Length past the cap") << true;
        QTest::newRow("a body without a length that grows past it") << false;
    }
    void replySizeIsCapped()
    {
        QFETCH(bool, declared);
        ApiHttpLimits limits;
        // 65536 bytes, which the error message gives as 64 KB.
        limits.maxReplyBytes = 64 * 1024;
        chat->http->setLimits(limits);
        // The declared row gives the client a length to refuse by. The flood, 4 MB or 64 times the
        // cap, gives none, so it can be caught only by counting the bytes as they arrive.
        server().setFault(QStringLiteral("chatStickers"),
                          declared ? DevServerFault::declare(300LL * 1024 * 1024) : DevServerFault::flood(4 * 1024 * 1024));
        auto outcome = run(chat->client->fetchStickers(chat->token));
        // Checked before the message, so that a request that never ended shows up as that and not
        // as a wrong text.
        QVERIFY(outcome.finished);
        QCOMPARE(transportFailure(outcome.error), QStringLiteral("The server's reply is larger than 64 KB."));
    }

    // A reply up to the cap arrives whole and in order, with or without a length; one byte
    // more is refused.
    void replyUpToTheCapArrivesWhole_data()
    {
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("declared");
        const qint64 kb64 = 64 * 1024;
        QTest::newRow("8 MB under the default cap") << ApiHttpLimits().maxReplyBytes << qint64(8 * 1024 * 1024) << true;
        QTest::newRow("the cap to the byte, with a length") << kb64 << kb64 << true;
        QTest::newRow("the cap to the byte, without a length") << kb64 << kb64 << false;
        // 65537 bytes against a cap of 65536: the cap itself is still allowed, and the first byte
        // beyond it is not.
        QTest::newRow("a byte past the cap, with a length") << kb64 << kb64 + 1 << true;
        QTest::newRow("a byte past the cap, without a length") << kb64 << kb64 + 1 << false;
    }
    void replyUpToTheCapArrivesWhole()
    {
        QFETCH(qint64, cap);
        QFETCH(qint64, bytes);
        QFETCH(bool, declared);
        ApiHttpLimits limits;
        limits.maxReplyBytes = cap;
        chat->http->setLimits(limits);
        // Spaces are what the flood reply is compared with; a declared reply gets the pattern
        // below instead.
        QByteArray body(bytes, ' ');
        // A pattern that shows lost or misplaced blocks. The letters step by 7, so i = 0 gives 'a'
        // and i = 1 gives 'h'. The i / 4099 part shifts them slowly: i = 4099 gives 'q' where the
        // plain step would give 'p'. Without that shift the text would repeat every 26 bytes, and
        // a block moved by a multiple of 26 would go unnoticed.
        if (declared)
            for (qint64 i = 0; i < bytes; ++i)
                body[i] = char('a' + (i * 7 + i / 4099) % 26);
        server().setFault(QStringLiteral("chatStickers"),
                          declared ? DevServerFault::httpStatus(200, body) : DevServerFault::flood(bytes));
        // Sent through the HTTP client itself, because the body is plain filler and not an
        // envelope for the chat client to decode.
        auto outcome = run(chat->http->send("GET", QUrl(ApiEndpoints::chatStickers()), {}));
        QVERIFY(outcome.finished);
        // The rows that are refused all use the 64 KB cap, so the message can be a fixed text.
        if (bytes > cap) {
            QCOMPARE(transportFailure(outcome.error), QStringLiteral("The server's reply is larger than 64 KB."));
            return;
        }
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->statusCode, 200);
        QCOMPARE(outcome.value->body.size(), bytes);
        QVERIFY(outcome.value->body == body);
    }

    // No limits are set here, so the default applies. The message gives this cap in MB, where the
    // smaller cap of the other tests is given in KB.
    void defaultCapIsSixteenMegabytes()
    {
        QCOMPARE(ApiHttpLimits().maxReplyBytes, 16 * 1024 * 1024);
        server().setFault(QStringLiteral("chatStickers"), DevServerFault::declare(300LL * 1024 * 1024));
        auto outcome = run(chat->client->fetchStickers(chat->token));
        QCOMPARE(transportFailure(outcome.error), QStringLiteral("The server's reply is larger than 16 MB."));
    }

    // A server that sends a byte now and then never trips the idle timeout; the deadline ends it.
    void drippingServerMeetsTheDeadline()
    {
        ApiHttpLimits limits;
        // The idle timeout is far longer than the deadline, 5000 ms against 600 ms, so the
        // deadline is the limit that comes first.
        limits.idleTimeoutMs = 5000;
        limits.deadlineMs = 600;
        chat->http->setLimits(limits);
        server().setFault(QStringLiteral("chatStickers"), DevServerFault::drip(1000, 50));
        auto outcome = run(chat->client->fetchStickers(chat->token));
        QVERIFY(outcome.finished);
        QCOMPARE(transportFailure(outcome.error), QStringLiteral("The request timed out."));
    }

    // Nothing of Qt's own: no cookie kept from one reply for the next request, no language
    // header taken from the system locale.
    void noCookiesAndNoLocaleHeader()
    {
        // A valid success envelope, since both fetches below have to succeed.
        DevServerFault fault = DevServerFault::httpStatus(200, utf8(R"({"status":"success","data":{}})"));
        fault.headers.append({QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")});
        server().setFault(QStringLiteral("chatStickers"), fault);
        QVERIFY(run(chat->client->fetchStickers(chat->token)).succeeded());
        // The second request is the one that would carry the cookie set by the first reply.
        QVERIFY(run(chat->client->fetchStickers(chat->token)).succeeded());
        const DevServerRequest second = chat->lastRequest(QStringLiteral("chatStickers"));
        QVERIFY(!second.hasHeader("Cookie"));
        // Qt adds an Accept-Language taken from the system locale to a request that has none, so
        // the client has to send a value of its own.
        QCOMPARE(second.header("Accept-Language"), QByteArray("*"));
    }

    void bodyDecoding_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // U+00E9 is the two bytes C3 A9 in UTF-8 and the single byte E9 in Latin-1, so the decoded
        // text shows which of the two was used.
        const QByteArray eAcute = QString(QChar(0xE9)).toUtf8();
        QTest::newRow("no content type") << QByteArray() << eAcute << QString(QChar(0xE9));
        QTest::newRow("text/plain") << QByteArray("text/plain") << eAcute << QString(QChar(0xE9));
        QTest::newRow("text/html") << QByteArray("text/html") << eAcute << QString(QChar(0xE9));
        QTest::newRow("json") << QByteArray("application/json") << eAcute << QString(QChar(0xE9));
        QTest::newRow("declared latin-1") << QByteArray("text/plain; charset=ISO-8859-1") << QByteArray("\xE9")
                                          << QString(QChar(0xE9));
        // A charset that is not known does not fall back to UTF-8: the lone byte E9 still gives
        // U+00E9, where UTF-8 would give U+FFFD.
        QTest::newRow("unknown charset") << QByteArray("text/plain; charset=x-none") << QByteArray("\xE9")
                                         << QString(QChar(0xE9));
        // The literal is split because a hex escape takes every hex digit that follows it; written
        // as one, the b would become part of the escape.
        QTest::newRow("invalid UTF-8 byte replaced") << QByteArray("application/json") << QByteArray("a\xFF" "b")
                                                     << QStringLiteral("a\uFFFDb");
        QTest::newRow("declared utf-8") << QByteArray("application/json; charset=\"utf-8\"") << eAcute
                                        << QString(QChar(0xE9));
        QTest::newRow("byte-order mark dropped") << QByteArray("application/json") << QByteArray("\xEF\xBB\xBF{}")
                                                 << QStringLiteral("{}");
        // The length is given because the text holds zero bytes: 7B 00 7D 00 is "{}" in UTF-16LE,
        // and without the 4 the array would end after the first byte.
        QTest::newRow("declared utf-16") << QByteArray("application/json; charset=utf-16le") << QByteArray("{\0}\0", 4)
                                         << QStringLiteral("{}");
        // The parameter name matches in any case, blanks around the equals sign and the quotes are
        // dropped, and the parameter after it is ignored.
        QTest::newRow("declared in capitals with blanks") << QByteArray("text/plain; CHARSET = \"ISO-8859-1\" ; x=y")
                                                          << QByteArray("\xE9") << QString(QChar(0xE9));
        // The name has to match as a whole: x-charset ends in the right word but must not stop the
        // search.
        QTest::newRow("declared after a word that is not it") << QByteArray("text/plain; x-charset; charset=ISO-8859-1")
                                                              << QByteArray("\xE9") << QString(QChar(0xE9));
        // An empty charset counts as none and leaves UTF-8. Latin-1 would turn C3 A9 into two
        // characters.
        QTest::newRow("declared empty") << QByteArray("application/json; charset=\"\"") << eAcute << QString(QChar(0xE9));
    }
    void bodyDecoding()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // Built by hand, as decoding depends only on the content type and the bytes; no request is
        // made.
        HttpResponse response;
        response.statusCode = 200;
        response.contentType = contentType;
        response.body = body;
        QCOMPARE(response.bodyText(), text);
        // What the parser reads: the same text, whichever way it was reached.
        QCOMPARE(response.utf8Body(), text.toUtf8());
    }

    // Requests under way when their client goes end at once as failures: no caller waits for
    // ever. Ended early by the owner, they fail the same way and the client stays usable.
    void requestsEndWithTheirClient()
    {
        // The fault covers the three requests this test leaves waiting: early, then first and
        // second.
        server().setFault(QStringLiteral("chatStickers"), DevServerFault::delay(4000, 3));
        auto early = start(chat->client->fetchStickers(chat->token));
        // Waits until the server has the request, so that it is truly under way when it is ended.
        QVERIFY(QTest::qWaitFor([this] { return server().requestsFor(QStringLiteral("chatStickers")).size() == 1; }, VelmorTest::patienceMs));
        chat->http->endRequestsInFlight();
        // Checked with no turn of the event loop in between: the task has to finish inside
        // endRequestsInFlight() itself.
        QVERIFY(early->finished);
        QCOMPARE(transportFailure(early->error), QStringLiteral("The request was cancelled."));

        auto first = start(chat->client->fetchStickers(chat->token));
        auto second = start(chat->client->fetchStickers(chat->token));
        // Three, because the server's list still holds the early request besides these two.
        QVERIFY(QTest::qWaitFor([this] { return server().requestsFor(QStringLiteral("chatStickers")).size() == 3; }, VelmorTest::patienceMs));
        // Both must still be waiting here, or the check after the reset would prove nothing.
        QVERIFY(!first->finished && !second->finished);
        chat->http.reset();
        QVERIFY(first->finished && second->finished);
        QCOMPARE(transportFailure(first->error), QStringLiteral("The request was cancelled."));
        QCOMPARE(transportFailure(second->error), QStringLiteral("The request was cancelled."));
        // The chat client outlives its HTTP client and says so.
        QVERIFY(run(chat->client->fetchStickers(chat->token)).failureAs<TransportException>());
    }

    // A request that changes state, cut by its own client after it went out, may have been
    // handled: its outcome is unknown, and the caller looks before anything goes again. A read
    // cut the same way is a plain failure.
    void aCutRequestThatChangesStateHasAnUnknownOutcome()
    {
        server().setFault(QStringLiteral("chatMessage"), DevServerFault::delay(4000, 1));
        server().setFault(QStringLiteral("chatStickers"), DevServerFault::delay(4000, 1));
        ChatApiClient::MessageContent content{.message = QStringLiteral("cut short")};
        auto send = start(chat->client->sendMessage(QStringLiteral("105"), std::nullopt, chat->token, content));
        auto read = start(chat->client->fetchStickers(chat->token));
        // Both requests must have reached the server before the cut; one that never went out could
        // not have been handled.
        QVERIFY(QTest::qWaitFor([this] {
            return server().requestsFor(QStringLiteral("chatMessage")).size() == 1
                   && server().requestsFor(QStringLiteral("chatStickers")).size() == 1;
        }, VelmorTest::patienceMs));
        chat->http->endRequestsInFlight();
        QVERIFY(send->finished && read->finished);
        QVERIFY(TransportException::leftOutcomeUnknown(send->error));
        // Makes sure the read did fail, since a read that succeeded would have no unknown outcome
        // either.
        QVERIFY(read->error);
        QVERIFY(!TransportException::leftOutcomeUnknown(read->error));
    }

    // A reply without a Content-Type reaches the envelope decoder as UTF-8.
    void untypedReplyIsUtf8()
    {
        DevServerFault fault = DevServerFault::httpStatus(
            400, QStringLiteral(R"({"status":"error","message":"Caf%1"})").arg(QChar(0xE9)).toUtf8());
        // Takes away the content type that the fault would otherwise send with the reply.
        fault.contentType.clear();
        server().setFault(QStringLiteral("chatStickers"), fault);
        auto outcome = run(chat->client->fetchStickers(chat->token));
        // A 400 with an error envelope surfaces as an AuthException carrying the envelope's
        // message. Read as Latin-1, the last letter would come out as two characters.
        QCOMPARE(outcome.failureAs<AuthException>()->message(), QStringLiteral("Caf") + QChar(0xE9));
    }
};

// Starts a QCoreApplication without a GUI; its event loop is what the sockets and the waits run
// on.
QTEST_GUILESS_MAIN(TestApiHttpClient)
#include "tst_api_http_client.moc"
