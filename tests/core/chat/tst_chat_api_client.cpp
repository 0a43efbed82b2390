/*
 * Drives the chat API client over real HTTP against a loopback server and checks both the requests
 * it sends and the results or exceptions it returns. Table-driven tests name an operation as text;
 * runOperation turns that name into one client call, run waits for its task, and the test then
 * inspects the outcome or the request the server recorded under an endpoint key. Other tests first
 * plant a canned body or a fault for such a key and look at how the client reads it. QtTest calls
 * init and cleanup around each test function and each data row, so planted replies, recorded
 * requests and captured logs start afresh. The sample file and its bytes are made once and shared
 * by the upload tests.
 */
#include "core/auth/auth_exception.h"
#include "core/chat/chat_api_client.h"
#include "core/chat/chat_json_reader.h"
#include "core/json_type_error.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "core/network/transport_exception.h"
#include "dev_multipart_parser.h"
#include "support/await_task.h"
#include "support/chat_loopback.h"
#include "translations/app_translations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Lets the tables write JSON with single quotes, as in {'status': 'success'}, so that C++ escapes
// do not hide the structure being tested.
QByteArray j(const char* text)
{
    return ChatLoopback::quoted(text);
}

// A small file to upload, written once per test run.
QString& samplePath()
{
    // The path lives in a function so that runOperation, which is a free coroutine and cannot
    // reach the test object, can use it. It is empty until initTestCase assigns it, which happens
    // before the first upload row runs.
    static QString path;
    return path;
}

QString dumped(const Json& value)
{
    // dump without an indent gives compact one-line JSON, the form in which the body table
    // compares requests character by character.
    return QString::fromStdString(value.dump());
}

ChatFileAttachment sampleAttachment()
{
    // The same values serve as the input of "send attachments" and, through toMessagePayload, as
    // part of its expected body, so a change here moves both sides together.
    return ChatFileAttachment({.source = QStringLiteral("uploads/files/a.pdf"),
                               .url = QStringLiteral("http://127.0.0.1/uploads/files/a.pdf"),
                               .originalName = QStringLiteral("a.pdf"),
                               .mimeType = QStringLiteral("application/pdf"),
                               .extension = QStringLiteral("pdf"),
                               .fileSize = 12});
}

ChatMessage messageWithId(const QString& id)
{
    // The edit tests lean on these values. Conversation 101 is what they expect when a reply names
    // no conversation, and the text "old" matches no expected result, so an edit that wrongly kept
    // the original text would show.
    ChatMessage::Fields fields;
    fields.id = id;
    fields.conversationId = QStringLiteral("101");
    fields.message = QStringLiteral("old");
    return ChatMessage(fields);
}

// Every operation by name, with the inputs the request tables below describe.
QCoro::Task<void> runOperation(ChatApiClient* client, QString name, QString token)
{
    using C = ChatApiClient::MessageContent;
    const QString none;
    if (name == "conversations search")
        co_await client->fetchConversationsPage(QStringLiteral("c++ & co"), token, 20);
    else if (name == "conversations blank search")
        co_await client->fetchConversationsPage(QStringLiteral("   "), token);
    else if (name == "contacts")
        co_await client->fetchContacts(QStringLiteral(" lena "), token, 0);
    else if (name == "messages")
        co_await client->fetchMessages(QStringLiteral(" 101"), token, QStringLiteral(" 55 "), 30);
    else if (name == "messages blank last id")
        co_await client->fetchMessages(QStringLiteral("101"), token, QStringLiteral("  "));
    else if (name == "changes after 0")
        co_await client->fetchMessageChanges(0, QStringLiteral("101"), token);
    else if (name == "changes after 7")
        co_await client->fetchMessageChanges(7, QStringLiteral("101"), token);
    else if (name == "shared")
        co_await client->fetchSharedContent(QStringLiteral("101"), 0, token, QStringLiteral(" Media "), 40);
    else if (name == "shared limit")
        co_await client->fetchSharedContent(QStringLiteral("101"), 12, token, QStringLiteral("  "));
    else if (name == "conversation")
        co_await client->fetchConversation(QStringLiteral(" 101 "), token, QStringLiteral("  "));
    else if (name == "conversation by user")
        co_await client->fetchConversation(std::nullopt, token, QStringLiteral("6"));
    else if (name == "unicode search")
        co_await client->fetchConversationsPage(QStringLiteral("In\u00eas/\u00e9?=~"), token);
    else if (name == "blocked")
        co_await client->fetchBlockedUsers(std::nullopt, token);
    else if (name == "blocked offset")
        co_await client->fetchBlockedUsers(10, token);
    else if (name == "call response")
        co_await client->checkCallResponse(QStringLiteral(" 5"), ChatCallDirection::outgoing, false, token);
    else if (name == "send to conversation")
        co_await client->sendMessage(QStringLiteral("57"), std::nullopt, token, C{.message = QStringLiteral(" hi ")});
    else if (name == "send to text conversation")
        co_await client->sendMessage(QStringLiteral(" c7"), QStringLiteral("9"), token, C{.message = QStringLiteral("hi")});
    else if (name == "send to recipient")
        co_await client->sendMessage(QStringLiteral("  "), QStringLiteral(" 9 "), token, C{.message = QStringLiteral("hi")});
    else if (name == "send to text recipient")
        co_await client->sendMessage(std::nullopt, QStringLiteral(" u9 "), token, C{.message = QStringLiteral("hi")});
    else if (name == "send attachments")
        co_await client->sendMessage(QStringLiteral("101"), std::nullopt, token,
                                     C{.message = QStringLiteral("  "),
                                       .photoSource = QStringLiteral(" p.png "),
                                       .videoSource = QStringLiteral(""),
                                       .voiceNoteSource = QStringLiteral(" "),
                                       .stickerId = 3,
                                       .stickerSource = QStringLiteral(" s.png"),
                                       .fileAttachment = sampleAttachment()});
    else if (name == "edit")
        co_await client->editMessage(messageWithId(QStringLiteral("77")), token, QStringLiteral(" new text "));
    else if (name == "react")
        co_await client->reactToMessage(QStringLiteral("react"), QStringLiteral("12"), QStringLiteral("love"), token);
    else if (name == "unreact text id")
        co_await client->reactToMessage(QStringLiteral("unreact"), QStringLiteral("m-1"), QStringLiteral("haha"), token);
    else if (name == "pin")
        co_await client->pinConversation(QStringLiteral("101"), token);
    else if (name == "block")
        co_await client->blockUser(token, QStringLiteral(" 42 "));
    else if (name == "unblock")
        co_await client->unblockUser(token, QStringLiteral("8"));
    else if (name == "report without reason")
        co_await client->reportUser(2, QStringLiteral("   "), token, QStringLiteral("3"));
    else if (name == "report")
        co_await client->reportUser(21, QStringLiteral(" spam "), token, QStringLiteral("3"));
    else if (name == "start audio")
        co_await client->startCall(std::nullopt, false, QStringLiteral("15"), token);
    else if (name == "start video")
        co_await client->startCall(QStringLiteral(" 101 "), true, QStringLiteral("3"), token);
    else if (name == "start with text ids")
        co_await client->startCall(QStringLiteral(" c-7 "), false, QStringLiteral(" u9 "), token);
    else if (name == "answer text id")
        co_await client->answerCall(QStringLiteral("abc"), false, token);
    else if (name == "end")
        co_await client->endCall(QStringLiteral("12"), token);
    else if (name == "decline")
        co_await client->declineCall(QStringLiteral(" 12 "), token);
    else if (name == "cancel")
        co_await client->cancelCall(QStringLiteral("x12"), token);
    else if (name == "send nothing")
        co_await client->sendMessage(QStringLiteral("101"), std::nullopt, token,
                                     C{.message = QStringLiteral(" \t "), .stickerId = 0, .stickerSource = QStringLiteral(" ")});
    else if (name == "send without target")
        co_await client->sendMessage(QStringLiteral(" "), QStringLiteral(" "), token, C{.message = QStringLiteral("hi")});
    else if (name == "send nothing without target")
        co_await client->sendMessage(std::nullopt, std::nullopt, token, C{});
    else if (name == "edit to blank")
        co_await client->editMessage(messageWithId(QStringLiteral("77")), token, QStringLiteral("  "));
    else if (name == "delete blank conversation")
        co_await client->deleteConversation(QStringLiteral("  "), token);
    else if (name == "block text id")
        co_await client->blockUser(token, QStringLiteral("abc"));
    else if (name == "unblock 0")
        co_await client->unblockUser(token, QStringLiteral("0"));
    else if (name == "report category 0")
        co_await client->reportUser(0, QStringLiteral("x"), token, QStringLiteral("3"));
    else if (name == "report bad user")
        co_await client->reportUser(2, QStringLiteral("x"), token, QStringLiteral("-3"));
    else if (name == "call nobody")
        co_await client->startCall(QStringLiteral("101"), true, QStringLiteral("  "), token);
    else if (name == "stickers")
        co_await client->fetchStickers(token);
    else if (name == "delete message")
        co_await client->deleteMessage(QStringLiteral("77"), token);
    else if (name == "upload photo")
        co_await client->uploadPhoto(samplePath(), token);
    else
        qFatal("unknown operation %s", qPrintable(name));
}

} // namespace

// State falls into two groups: the log list, sample directory and sample bytes live as long as the
// object, while the loopback fixture and the pointers into it are replaced for each test.
class TestChatApiClient : public QObject {
    Q_OBJECT
    QStringList logBlocks;
    // Must be a member: QTemporaryDir deletes its directory when destroyed, and the sample file in
    // it is read by tests that run long after initTestCase has returned.
    QTemporaryDir samples;
    // Kept in memory so that an uploaded part can be compared with what was written to disk.
    QByteArray sampleBytes;

    // Owns the server and both clients. The raw pointers below are shortcuts into it and dangle
    // once cleanup resets it, so they must be used between init and cleanup alone.
    std::unique_ptr<ChatLoopback> chat;
    LoopbackServer* server = nullptr;
    ApiHttpClient* http = nullptr;
    ChatApiClient* client = nullptr;
    QString token;

    // Turns a task into an outcome that can be asked whether it finished, succeeded or failed with
    // a given exception type. The task is moved because a QCoro task cannot be copied. A test that
    // cares only about the request checks "finished"; one that reads the value checks "succeeded"
    // first.
    template <typename T>
    TaskOutcome<T> run(QCoro::Task<T> task)
    {
        return awaitTask(std::move(task), 10000);
    }

    // Keys name endpoints, not methods: "chatMessage" covers sending, editing and deleting, so a
    // test that needs one of these must look before another request under the same key is made.
    DevServerRequest lastRequest(const QString& key) { return chat->lastRequest(key); }
    // Takes the whole body, envelope included. The tests call it again ahead of each request that
    // depends on a planted body.
    void reply(const QString& key, const QByteArray& body) { chat->replyBody(key, body); }

private Q_SLOTS:
    // Runs once before the first test. What it sets up must therefore stay valid for the whole
    // run.
    void initTestCase()
    {
        // The sink captures this and appends to one shared list, which is why init empties that
        // list before each test.
        ApiLogger::setSink([this](const QString& block) { logBlocks << block; });
        QVERIFY(samples.isValid());
        // 7 and 256 share no factor, so each run of 256 bytes holds every byte value once; i = 37
        // gives 259, which is stored as 3. Zero bytes and both line-end bytes are therefore in the
        // file, and an upload that treated it as text would be noticed.
        for (int i = 0; i < 4096; ++i)
            sampleBytes.append(char(i * 7));
        samplePath() = samples.filePath(QStringLiteral("sample.png"));
        // The file is closed and flushed when this local goes out of scope at the end of the
        // function, before a test opens it for upload. Its content is no real picture in spite of
        // the png ending.
        QFile file(samplePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sampleBytes);
    }

    // The fixture has to exist before the pointers are taken from it. A failed check here returns
    // at once, and QtTest then does not run the test function.
    void init()
    {
        chat = std::make_unique<ChatLoopback>();
        QVERIFY(chat->server.isListening());
        server = &chat->server;
        http = chat->http.get();
        client = chat->client.get();
        token = chat->token;
        // Cleared after the fixture is built, so that lines logged while setting up do not count
        // as the test's own.
        logBlocks.clear();
    }

    // Runs also when a check has failed and returned early from the test. Logging that a test
    // switched on is thus off again for the next one, and planted faults disappear with the
    // server.
    void cleanup()
    {
        ApiLogger::setEnabled(false);
        chat.reset();
    }

    // The envelope rule for chat replies, through a real HTTP round trip.
    void envelope_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");  // empty: accepted
        // Two fallback texts for two kinds of failure. "Invalid" is for a body that is not a
        // usable JSON object, whatever the HTTP status; "failed" is for an object that reports no
        // success and carries no usable message.
        const QString invalid = QStringLiteral("The server returned an invalid chat response.");
        const QString failed = QStringLiteral("Chat request failed.");
        // The status word is compared without regard to case but is not trimmed: "SUCCESS" passes
        // while " success" below does not.
        QTest::newRow("success in capitals") << 200 << j("{'status': 'SUCCESS', 'data': {}}") << "";
        QTest::newRow("data null") << 200 << j("{'status': 'success', 'data': null}") << "";
        // 299 is the last code of the 2xx range. The body has no "data" at all, which is accepted
        // just like null and an empty object.
        QTest::newRow("status 299") << 299 << j("{'status': 'Success'}") << "";
        QTest::newRow("space before success") << 200 << j("{'status': ' success'}") << failed;
        // A JSON true is not taken for the word "success"; the status has to be text.
        QTest::newRow("status true") << 200 << j("{'status': true}") << failed;
        QTest::newRow("status missing") << 200 << j("{'data': {}}") << failed;
        // The HTTP status and the envelope must both report success. With 500 the word in the body
        // does not help, yet its message is still the one shown.
        QTest::newRow("500 success with message") << 500 << j("{'status': 'success', 'message': 'Down'}") << "Down";
        QTest::newRow("500 success") << 500 << j("{'status': 'success'}") << failed;
        QTest::newRow("404 html") << 404 << QByteArray("<html>Not Found</html>") << invalid;
        // This and the next row are valid JSON with a 200, so it is the top-level type alone, a
        // list or a text, that makes them invalid.
        QTest::newRow("200 list") << 200 << QByteArray("[{\"status\": \"success\"}]") << invalid;
        QTest::newRow("200 text") << 200 << QByteArray("\"success\"") << invalid;
        // A message that is a number is turned into text instead of being dropped.
        QTest::newRow("numeric message") << 400 << j("{'status': 'error', 'message': 42}") << "42";
        // Empty and null messages fall back to the general text. The message is not trimmed for
        // this test, so the single space two rows below counts as a message and is passed on
        // unchanged.
        QTest::newRow("empty message") << 400 << QByteArray("{\"status\": \"error\", \"message\": \"\"}") << failed;
        QTest::newRow("null message") << 403 << j("{'status': 'error', 'message': null}") << failed;
        QTest::newRow("blank message kept") << 400 << j("{'status': 'error', 'message': ' '}") << " ";
        // 95 KB of nested lists used to overflow the stack in the first copy or dump.
        const QByteArray deep = QByteArray(48 * 1024, '[') + QByteArray(48 * 1024, ']');
        // The brackets balance and the text is well-formed JSON, so its depth is the sole ground
        // for refusing it. It must end as an ordinary failure of the call, not as a crash of the
        // process.
        QTest::newRow("nested far too deep") << 200 << "{\"status\": \"success\", \"data\": {\"items\": " + deep + "}}"
                                             << invalid;
        // The counterpart of the nested row: large but flat. The keys run from k0 to k159999, none
        // of them is "items", and the reply has to be accepted with an empty list, so size at this
        // scale is no ground for refusal.
        QByteArray manyKeys = "{\"status\": \"success\", \"data\": {";
        for (int i = 0; i < 160000; ++i)
            manyKeys += (i > 0 ? "," : "") + QByteArray("\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
        QTest::newRow("160,000 keys in one object") << 200 << manyKeys + "}}" << "";
    }
    // Every row goes through the sticker call, whose result is a plain list; the rule under test
    // belongs to the envelope, not to stickers.
    void envelope()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        (*server)->setFault(QStringLiteral("chatStickers"), DevServerFault::httpStatus(status, body));
        auto outcome = run(client->fetchStickers(token));
        QVERIFY(outcome.finished);
        // None of the accepted bodies carries items, so success has to come with an empty list,
        // whether "data" is absent, null or just has no "items".
        if (error.isEmpty()) {
            QVERIFY(outcome.succeeded());
            QVERIFY(outcome.value->items().isEmpty());
            return;
        }
        // Checked before use because failureAs gives nothing to dereference when the call
        // succeeded or failed with another exception type.
        auto failure = outcome.failureAs<AuthException>();
        QVERIFY(failure);
        QCOMPARE(failure->message(), error);
    }

    // One byte that is not UTF-8, in one member's name, costs that letter, not the page.
    void invalidByteKeepsThePage()
    {
        // The byte 0xFF cannot occur in UTF-8. The hex escape ends at the n, which is not a hex
        // digit, so exactly one bad byte stands between "Le" and "na".
        reply(QStringLiteral("chatConversations"),
              QByteArray("{\"status\": \"success\", \"data\": {\"items\": [{\"conversation_id\": 1, \"name\": \"Le\xffna\"},"
                         " {\"conversation_id\": 2, \"name\": \"Sam\"}]}}"));
        auto outcome = run(client->fetchConversationsPage(QString(), token));
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->items().size(), 2);
        // The bad byte becomes one U+FFFD, and the letters on both sides of it survive. The second
        // entry shows that reading went on past the damage.
        QCOMPARE(outcome.value->items().at(0).name(), QStringLiteral("Le\uFFFDna"));
        QCOMPARE(outcome.value->items().at(1).name(), QStringLiteral("Sam"));
    }

    // A poll that brings the same bytes again is handed the page read last time; other bytes,
    // or the same bytes refused, are read again.
    void unchangedPagesAreNotReadAgain()
    {
        // Both bodies describe the same conversation and differ only in the name, so the name in a
        // result tells which body it was read from.
        const QByteArray lena = "{\"status\": \"success\", \"data\": {\"items\": [{\"conversation_id\": 1, \"name\": \"Lena\"}]}}";
        QByteArray renamed = lena;
        renamed.replace("Lena", "Lena K");
        // The key and the search text must fit together: a null search goes to the plain
        // conversations endpoint, a non-blank one to the search endpoint. A reply planted under
        // the other key would not be the one fetched.
        const auto fetchAnswered = [&](const QString& key, const QByteArray& body, const QString& search = {}) {
            reply(key, body);
            return run(client->fetchConversationsPage(search, token));
        };
        auto first = fetchAnswered(QStringLiteral("chatConversations"), lena);
        auto again = fetchAnswered(QStringLiteral("chatConversations"), lena);
        QVERIFY(first.succeeded() && again.succeeded());
        QCOMPARE(again.value->fields(), first.value->fields());
        // Equal fields could also come from reading the body twice. The same data address proves
        // that both results share one list, and since the first result is still held, its memory
        // cannot have been reused for a new one.
        QCOMPARE(again.value->items().constData(), first.value->items().constData());

        // A body that differs from the kept one has to replace it; a stale page would still say
        // "Lena".
        auto changed = fetchAnswered(QStringLiteral("chatConversations"), renamed);
        QVERIFY(changed.succeeded());
        QCOMPARE(changed.value->items().at(0).name(), QStringLiteral("Lena K"));

        (*server)->setFault(QStringLiteral("chatConversations"), DevServerFault::httpStatus(500, renamed));
        // These bytes are the ones accepted a moment ago, now with status 500. The call must fail
        // all the same, so knowing the bytes must not bypass the status check.
        QVERIFY(run(client->fetchConversationsPage(QString(), token)).failureAs<AuthException>());
        // After a refusal the same bytes with a good status have to give a page again, so the
        // failure must leave nothing behind that blocks them.
        auto recovered = fetchAnswered(QStringLiteral("chatConversations"), renamed);
        QVERIFY(recovered.succeeded());
        QCOMPARE(recovered.value->items().at(0).name(), QStringLiteral("Lena K"));

        // A search is a page of its own.
        auto found = fetchAnswered(QStringLiteral("chatConversationsSearch"), lena, QStringLiteral("le"));
        // The search reply has the bytes of the very first page, while the plain list last held
        // "Lena K". Getting "Lena" shows that the two are not mixed up.
        QVERIFY(found.succeeded());
        QCOMPARE(found.value->items().at(0).name(), QStringLiteral("Lena"));
    }

    // A polled page of many megabytes is refused, not read again at every poll; one of a few
    // megabytes is read (off the UI thread) as any other.
    void pagesHaveTheirOwnCap()
    {
        // The padding alone is as long as the cap, so the JSON around it is what takes the body
        // over. "pad" is a key the page has no use for, and one small item stays in front to be
        // counted later.
        QByteArray big = "{\"status\": \"success\", \"data\": {\"items\": [{\"conversation_id\": 1}], \"pad\": \"";
        big += QByteArray(ChatApiClient::maxPageBytes, 'x') + "\"}}";
        reply(QStringLiteral("chatConversations"), big);
        auto refused = run(client->fetchConversationsPage(QString(), token));
        // Too large a reply counts as a failure of the transport, not as an invalid chat reply, so
        // callers see a different exception type from that of the envelope tests.
        QVERIFY(refused.failureAs<TransportException>());
        QCOMPARE(refused.failureAs<TransportException>()->message(), QStringLiteral("The server's reply is larger than 12 MB."));
        // Cuts half the cap from the end, which takes the three closing characters and otherwise
        // only padding; the closers are then put back. The result is valid JSON of a little over
        // half the cap.
        big.chop(ChatApiClient::maxPageBytes / 2);
        big += "\"}}";
        reply(QStringLiteral("chatConversations"), big);
        auto read = run(client->fetchConversationsPage(QString(), token));
        QVERIFY(read.succeeded());
        // Nor is it kept to be compared with the next poll's: it is read again.
        reply(QStringLiteral("chatConversations"), big);
        auto again = run(client->fetchConversationsPage(QString(), token));
        QVERIFY(again.succeeded());
        QCOMPARE(again.value->items().size(), 1);
        // The reverse of the address check for small pages. The earlier page is still alive, so a
        // different address means that a new list was built although the bytes were the same.
        QVERIFY(again.value->items().constData() != read.value->items().constData());
    }

    // One member's message of megabytes takes away neither the conversations page that carries
    // it nor its messages page: each is read, that text cut with a mark, the rest whole.
    void oneHugeMessageIsCutNotRefused()
    {
        // The cut mark contains a translated sentence that is compared literally below, so the
        // locale has to be fixed before anything is fetched.
        AppTranslations::setCurrentLocale(AppTranslations::english().locale);
        // 5 MB is well below the page cap, which the refusal message gives as 12 MB. The page as a
        // whole is therefore acceptable, and the limit on a single text is what gets tested.
        const QByteArray huge(5 * 1024 * 1024, 'a');
        reply(QStringLiteral("chatConversations"),
              "{\"status\": \"success\", \"data\": {\"items\": [{\"conversation_id\": 1, \"name\": \"Sam\", "
              "\"last_message\": {\"message_id\": 9, \"message\": \"" + huge + "\"}}, {\"conversation_id\": 2, \"name\": "
              "\"Lena\", \"last_message\": {\"message_id\": 3, \"message\": \"see you\"}}]}}");
        auto list = run(client->fetchConversationsPage(QString(), token));
        QVERIFY(list.succeeded());
        QCOMPARE(list.value->items().size(), 2);
        const QString preview = list.value->items().at(0).previewText();
        // A preview is cut to its own limit and ends in a bare ellipsis; the messages page further
        // down allows another length and adds a sentence.
        QCOMPARE(preview, QString(ChatJsonReader::maxPreviewChars, QLatin1Char('a')) + QChar(0x2026));
        QCOMPARE(list.value->items().at(1).name(), QStringLiteral("Lena"));
        QCOMPARE(list.value->items().at(1).previewText(), QStringLiteral("see you"));

        reply(QStringLiteral("chatMessages"),
              "{\"status\": \"success\", \"data\": {\"messages\": [{\"message_id\": 1, \"message\": \"hello\"}, "
              "{\"message_id\": 2, \"message\": \"" + huge + "\"}, {\"message_id\": 3, \"message\": \"bye\"}]}}");
        auto page = run(client->fetchMessages(QStringLiteral("1"), token));
        QVERIFY(page.succeeded());
        const auto& messages = page.value->messages();
        QCOMPARE(messages.size(), 3);
        // The messages before and after the huge one are checked as well, since cutting must not
        // shift, drop or shorten its neighbours.
        QCOMPARE(messages.at(0).message(), QStringLiteral("hello"));
        QCOMPARE(messages.at(2).message(), QStringLiteral("bye"));
        // In a full message the mark is an ellipsis, a line break and a sentence, added after the
        // permitted characters and not counted among them.
        const QString mark = QChar(0x2026) + QStringLiteral("\nThe rest of this message is too long to show.");
        QCOMPARE(messages.at(1).message(), QString(ChatJsonReader::maxMessageChars, QLatin1Char('a')) + mark);
    }

    // A body of no bytes is not JSON, so it gets the same error as an HTML page would. Another
    // endpoint than in the envelope test is used, which shows that the rule is shared.
    void emptyBodyIsInvalid()
    {
        (*server)->setFault(QStringLiteral("chatReactionTypes"), DevServerFault::wrongShape(DevServerFault::Shape::Empty));
        auto outcome = run(client->fetchReactionTypes(token));
        QCOMPARE(outcome.failureAs<AuthException>()->message(),
                 QStringLiteral("The server returned an invalid chat response."));
    }

    // "data" or a list of the wrong type is a type error; call signalling reads it as no data.
    void wrongShapes()
    {
        (*server)->setFault(QStringLiteral("chatStickers"), DevServerFault::wrongShape(DevServerFault::Shape::DataText));
        // The envelope is fine here and the content is not, so the failure is a JsonTypeError and
        // not the AuthException of a refused request. Callers that catch only one of them miss the
        // other.
        QVERIFY(run(client->fetchStickers(token)).failureAs<JsonTypeError>());
        (*server)->setFault(QStringLiteral("chatReactionTypes"), DevServerFault::wrongShape(DevServerFault::Shape::ItemsText));
        QVERIFY(run(client->fetchReactionTypes(token)).failureAs<JsonTypeError>());
        (*server)->setFault(QStringLiteral("chatConversations"), DevServerFault::wrongShape(DevServerFault::Shape::ItemsText));
        QVERIFY(run(client->fetchConversationsPage(QString(), token)).failureAs<JsonTypeError>());
        // An object stands where the list of messages belongs. Even an empty one is an error and
        // is not taken for an empty list.
        reply(QStringLiteral("chatMessages"), j("{'status': 'success', 'data': {'messages': {}}}"));
        QVERIFY(run(client->fetchMessages(QStringLiteral("101"), token)).failureAs<JsonTypeError>());

        (*server)->setFault(QStringLiteral("chatCallSettings"), DevServerFault::wrongShape(DevServerFault::Shape::DataText));
        // Call signalling is lenient: with text in place of "data" the call succeeds and its
        // settings are simply empty.
        auto settings = run(client->fetchCallSettings(token));
        QVERIFY(settings.succeeded());
        QVERIFY(settings.value->agoraAppId().isEmpty());
        // The list looks like a key and its value but is no object, so no call id may be read from
        // it, and the outcome is "no incoming call".
        reply(QStringLiteral("chatCallCheckNew"), j("{'status': 'success', 'data': ['call_id', 5]}"));
        auto incoming = run(client->fetchIncomingCall(token));
        QVERIFY(incoming.succeeded());
        QVERIFY(!incoming.value->has_value());
    }

    void failuresAreLoggedAndPassedOn()
    {
        // Needed for the log checks below; cleanup switches it off again.
        ApiLogger::setEnabled(true);
        (*server)->setFault(QStringLiteral("chatCalls"), DevServerFault::drop(3));
        // A broken connection has to reach the caller as an exception besides being logged;
        // logging must not swallow it.
        QVERIFY(run(client->fetchCalls(token)).failureAs<TransportException>());
        QVERIFY(logBlocks.join(QString()).contains(QLatin1String("[API ERROR]")));
        // The token travels in a request header, so the log has to leave it out even when it
        // reports an error.
        QVERIFY(!logBlocks.join(QString()).contains(token));

        // The client now gives up at 200 while the server waits 2000, a tenfold margin that keeps
        // a slow machine from letting the reply arrive first.
        http->setTimeoutsForTesting(200, 200);
        (*server)->setFault(QStringLiteral("chatCalls"), DevServerFault::delay(2000));
        QVERIFY(run(client->fetchCalls(token)).failureAs<TransportException>());
    }

    // The header set per method: GET and DELETE without a JSON content type.
    void headers_data()
    {
        // Each row picks one operation as the representative of its HTTP method, with uploads as a
        // second kind of POST.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("contentType");  // prefix; empty: no such header
        QTest::newRow("GET") << "stickers" << "chatStickers" << "GET" << "";
        QTest::newRow("POST") << "pin" << "chatConversation" << "POST" << "application/json";
        QTest::newRow("DELETE") << "delete message" << "chatMessage" << "DELETE" << "";
        // Only the start of the content type can be fixed, because a boundary follows it.
        QTest::newRow("upload") << "upload photo" << "chatUploadPhoto" << "POST" << "multipart/form-data; boundary=";
    }
    void headers()
    {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        QFETCH(QString, method);
        QFETCH(QString, contentType);
        // The token is padded with spaces to show that it is trimmed before it is sent; further
        // down the header has to equal the bare token. Whether the server accepts the operation
        // does not matter here, so only "finished" is required.
        QVERIFY(run(runOperation(client, operation, QStringLiteral("  ") + token + QStringLiteral(" "))).finished);
        const DevServerRequest request = lastRequest(key);
        QCOMPARE(request.method, method);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(QString::fromLatin1(request.header("x-api-key")), (*server)->apiKey());
        QVERIFY(!request.header("x-timestamp").isEmpty());
        QCOMPARE(request.header("x-signature").size(), 64);
        QVERIFY(request.hasHeader("x-lang"));
        QCOMPARE(QString::fromLatin1(request.header("x-auth-token")), token);
        // Compares presence with the table in both directions: a GET or DELETE that carries the
        // header fails just as a POST without it does.
        QCOMPARE(request.hasHeader("Content-Type"), !contentType.isEmpty());
        if (!contentType.isEmpty())
            QVERIFY(QString::fromLatin1(request.header("Content-Type")).startsWith(contentType));
    }

    // A blank token is not caught locally. The request goes out without the header, instead of
    // with an empty one, and the server's refusal comes back as the AuthException.
    void blankTokenSendsNoTokenHeader()
    {
        auto outcome = run(client->fetchStickers(QStringLiteral("  ")));
        QVERIFY(outcome.failureAs<AuthException>());
        QVERIFY(!lastRequest(QStringLiteral("chatStickers")).hasHeader("x-auth-token"));
    }

    // Query strings: form-encoded, in order, each parameter only under its condition.
    void queries_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("rawQuery");
        // In form encoding a space becomes + and a real plus becomes %2B, so "c++ & co" turns into
        // c%2B%2B+%26+co. An unescaped & would start a new parameter.
        QTest::newRow("search") << "conversations search" << "chatConversationsSearch"
                                << QByteArray("query=c%2B%2B+%26+co&offset=20");
        // Three spaces count as no search at all: the request goes to the plain conversations
        // endpoint and has no query.
        QTest::newRow("blank search") << "conversations blank search" << "chatConversations" << QByteArray();
        // Letters outside ASCII are escaped as UTF-8 bytes, two for each accented letter here: é
        // is C3 A9. The slash, question mark and equals sign are escaped too, while the tilde
        // stays as it is.
        QTest::newRow("unicode search") << "unicode search" << "chatConversationsSearch"
                                        << QByteArray("query=In%C3%AAs%2F%C3%A9%3F%3D~");
        // The search text is trimmed. Offset 0 is sent because it was given; an offset is left out
        // when the caller passes none, not when it is zero.
        QTest::newRow("contacts") << "contacts" << "chatContacts" << QByteArray("query=lena&offset=0");
        // The conversation id is passed on untrimmed, so its leading space shows up as +, while
        // the last message id is trimmed. The offset comes before last_message_id although the
        // call takes them the other way round.
        QTest::newRow("messages") << "messages" << "chatMessages"
                                  << QByteArray("conversation_id=+101&offset=30&last_message_id=55");
        QTest::newRow("messages blank last id") << "messages blank last id" << "chatMessages"
                                                << QByteArray("conversation_id=101");
        // Unlike an offset, an event id of 0 is left out, so a first poll names the conversation
        // alone; 7 in the next row is sent.
        QTest::newRow("changes after 0") << "changes after 0" << "chatMessagesChanges" << QByteArray("conversation_id=101");
        QTest::newRow("changes after 7") << "changes after 7" << "chatMessagesChanges"
                                         << QByteArray("conversation_id=101&after_event_id=7");
        // The category is trimmed but keeps its capital letter. A limit of 0 counts as none and is
        // left out; the next row shows a real limit of 12 together with a blank category that
        // disappears.
        QTest::newRow("shared") << "shared" << "chatShared" << QByteArray("conversation_id=101&category=Media&offset=40");
        QTest::newRow("shared limit") << "shared limit" << "chatShared" << QByteArray("conversation_id=101&limit=12");
        // This call trims the conversation id, unlike the messages call. The user id given with it
        // is blank and so leaves no parameter.
        QTest::newRow("conversation") << "conversation" << "chatConversation" << QByteArray("conversation_id=101");
        QTest::newRow("conversation by user") << "conversation by user" << "chatConversation" << QByteArray("user_id=6");
        QTest::newRow("blocked") << "blocked" << "userBlocked" << QByteArray();
        QTest::newRow("blocked offset") << "blocked offset" << "userBlocked" << QByteArray("offset=10");
        // Again an untrimmed id. The direction and the video flag passed to the call do not appear
        // in the request.
        QTest::newRow("call response") << "call response" << "chatCallCheckResponse" << QByteArray("call_id=+5");
    }
    void queries()
    {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        QFETCH(QByteArray, rawQuery);
        // The request under test is recorded even if the server then refuses it, for instance
        // because of an id with a space, so success is not required.
        QVERIFY(run(runOperation(client, operation, token)).finished);
        const DevServerRequest request = lastRequest(key);
        QCOMPARE(request.method, QStringLiteral("GET"));
        // The raw text is compared, not the decoded values, because order and escaping are part of
        // what the table states.
        QCOMPARE(request.rawQuery, rawQuery);
        // Without parameters the question mark has to go as well.
        QVERIFY(!request.rawTarget.endsWith('?'));
        QVERIFY(request.body.isEmpty());
    }

    void searchReachesTheServerIntact()
    {
        auto outcome = run(client->fetchConversationsPage(QStringLiteral("c++ & co"), token));
        QVERIFY(outcome.succeeded());
        const DevServerRequest request = lastRequest(QStringLiteral("chatConversationsSearch"));
        // The same search seen from the server's side. With a bare & there would be two
        // parameters, and bare plus signs would decode to spaces.
        QCOMPARE(request.query.size(), 1);
        QCOMPARE(request.queryValue(QStringLiteral("query")), QStringLiteral("c++ & co"));
    }

    // Bodies: keys in order, ids as numbers when they are integer text.
    void bodies_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("body");
        // The text is trimmed, and the id "57" becomes a JSON number because it reads as an
        // integer.
        QTest::newRow("send to conversation") << "send to conversation" << "chatMessage"
                                              << "{\"message\":\"hi\",\"conversation_id\":57}";
        // An id that is not an integer stays text exactly as given, leading space included. A
        // recipient is passed too and does not appear: a conversation that is not blank wins.
        QTest::newRow("send to text conversation") << "send to text conversation" << "chatMessage"
                                                   << "{\"message\":\"hi\",\"conversation_id\":\" c7\"}";
        // The blank conversation does not count, so the recipient is used, as a list of one; " 9 "
        // becomes the number 9.
        QTest::newRow("send to recipient") << "send to recipient" << "chatMessage"
                                           << "{\"message\":\"hi\",\"recipients\":[9]}";
        // A text recipient is trimmed, in contrast to the text conversation id above.
        QTest::newRow("send to text recipient") << "send to text recipient" << "chatMessage"
                                                << "{\"message\":\"hi\",\"recipients\":[\"u9\"]}";
        // Blank parts leave no key: message, video and voice note are empty or spaces and drop
        // out, while the photo and sticker sources are trimmed. The target comes last, after all
        // content.
        QTest::newRow("send attachments")
            << "send attachments" << "chatMessage"
            << "{\"photo\":\"p.png\",\"sticker_id\":3,\"sticker\":\"s.png\",\"file\":" +
                   dumped(sampleAttachment().toMessagePayload()) + ",\"conversation_id\":101}";
        // The body holds just the trimmed new text; the id of the edited message, 77, is not in
        // it.
        QTest::newRow("edit") << "edit" << "chatMessage" << "{\"message\":\"new text\"}";
        QTest::newRow("react") << "react" << "chatReactionReact"
                               << "{\"message_id\":12,\"reaction\":\"love\",\"do\":\"react\"}";
        QTest::newRow("unreact text id") << "unreact text id" << "chatReactionReact"
                                         << "{\"message_id\":\"m-1\",\"reaction\":\"haha\",\"do\":\"unreact\"}";
        // An action without arguments still sends an empty JSON object, not an empty body.
        QTest::newRow("pin") << "pin" << "chatConversation" << "{}";
        // The same number goes out under two names, and both have to be kept in step.
        QTest::newRow("block") << "block" << "userBlock" << "{\"user_id\":42,\"target_user_id\":42}";
        QTest::newRow("unblock") << "unblock" << "userUnblock" << "{\"user_id\":8,\"target_user_id\":8}";
        // A reason of spaces is left out altogether; the next row shows a real one, trimmed.
        QTest::newRow("report without reason") << "report without reason" << "userReport"
                                               << "{\"user_id\":3,\"category\":2}";
        QTest::newRow("report") << "report" << "userReport" << "{\"user_id\":3,\"category\":21,\"reason\":\"spam\"}";
        // With no conversation given its key is absent, not null. The two flags are each other's
        // opposite, and "type" states the same choice a third time.
        QTest::newRow("start audio")
            << "start audio" << "chatCallStart"
            << "{\"is_video_call\":false,\"is_audio_call\":true,\"type\":\"audio\",\"to_user_id\":15}";
        QTest::newRow("start video") << "start video" << "chatCallStart"
                                     << "{\"is_video_call\":true,\"is_audio_call\":false,\"type\":\"video\","
                                        "\"to_user_id\":3,\"conversation_id\":101}";
        // Both ids stay text but lose their outer spaces, which differs from sending a message,
        // where a text conversation id keeps them.
        QTest::newRow("start with text ids") << "start with text ids" << "chatCallStart"
                                             << "{\"is_video_call\":false,\"is_audio_call\":true,\"type\":\"audio\","
                                                "\"to_user_id\":\"u9\",\"conversation_id\":\"c-7\"}";
        QTest::newRow("answer text id") << "answer text id" << "chatCallAnswer"
                                        << "{\"call_id\":\"abc\",\"is_video_call\":false}";
        // The three ways to finish a call share one body form: "12" and " 12 " give the number 12,
        // and "x12" stays text.
        QTest::newRow("end") << "end" << "chatCallEnd" << "{\"call_id\":12}";
        QTest::newRow("decline") << "decline" << "chatCallDecline" << "{\"call_id\":12}";
        QTest::newRow("cancel") << "cancel" << "chatCallCancel" << "{\"call_id\":\"x12\"}";
    }
    void bodies()
    {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        QFETCH(QString, body);
        QVERIFY(run(runOperation(client, operation, token)).finished);
        const DevServerRequest request = lastRequest(key);
        QCOMPARE(request.method, QStringLiteral("POST"));
        // Compared as text, so key order, spacing and the difference between 12 and "12" all
        // count. Parsing both sides first would lose the order.
        QCOMPARE(QString::fromUtf8(request.body), body);
        QVERIFY(request.rawQuery.isEmpty());
    }

    // Local checks fail before anything is sent or logged.
    void localChecks_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("error");
        // Spaces and a tab, a sticker id of 0 and a blank sticker source each count as nothing, so
        // together they still make an empty message.
        QTest::newRow("send nothing") << "send nothing" << "Please enter a message first.";
        // Content is checked before the target: with neither given, the user is told about the
        // message. The next row has content and so gets as far as the target error.
        QTest::newRow("send nothing without target") << "send nothing without target" << "Please enter a message first.";
        QTest::newRow("send without target") << "send without target" << "No target conversation was selected.";
        QTest::newRow("edit to blank") << "edit to blank" << "Please enter a message first.";
        QTest::newRow("delete blank conversation") << "delete blank conversation" << "No conversation was selected.";
        // Blocking needs a positive integer, so "abc" and "0" are both refused here, although a
        // text recipient is allowed when sending a message.
        QTest::newRow("block text id") << "block text id" << "Invalid user id.";
        QTest::newRow("unblock 0") << "unblock 0" << "Invalid user id.";
        // One error text serves both arguments of a report: category 0 here, and user "-3" with a
        // valid category in the next row.
        QTest::newRow("report category 0") << "report category 0" << "Invalid report request.";
        QTest::newRow("report bad user") << "report bad user" << "Invalid report request.";
        QTest::newRow("call nobody") << "call nobody" << "No recipient user was selected for this call.";
    }
    void localChecks()
    {
        QFETCH(QString, operation);
        QFETCH(QString, error);
        // Logging has to be on, or the empty log at the end would prove nothing.
        ApiLogger::setEnabled(true);
        logBlocks.clear();
        auto outcome = run(runOperation(client, operation, token));
        const auto failure = outcome.failureAs<AuthException>();
        QVERIFY(failure);
        QCOMPARE(failure->message(), error);
        // The right message alone does not show where the check was made; no recorded request
        // shows that it came before the network.
        QVERIFY((*server)->requests().empty());
        QVERIFY(logBlocks.isEmpty());
    }

    // A successful reply that lacks what makes the result usable is a failure, not a success.
    void unusableResults_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");  // empty: accepted
        // When sending to a recipient, the caller learns the conversation from the reply alone, so
        // a reply without it leaves nothing to open. In the next row the caller named the
        // conversation itself, and the same gap does no harm.
        QTest::newRow("send to a recipient, no conversation named")
            << "send to recipient" << "chatMessage" << j("{'last_message': null}")
            << "The server's reply to the message did not name its conversation.";
        QTest::newRow("send to a conversation, none named") << "send to conversation" << "chatMessage" << j("{}") << "";
        // A source of one space counts as none, like the null address. Either of the two is
        // enough, as the next row shows with an address only.
        QTest::newRow("upload without source or address")
            << "upload photo" << "chatUploadPhoto" << j("{'source': ' ', 'url': null}")
            << "The server did not say where the uploaded file was stored.";
        QTest::newRow("upload with an address only") << "upload photo" << "chatUploadPhoto"
                                                     << j("{'url': 'https://cdn.example/p.png'}") << "";
        // A blank id is no id, even with a channel name beside it: later steps such as ending or
        // cancelling the call need the id.
        QTest::newRow("call start without an id")
            << "start audio" << "chatCallStart" << j("{'call_id': '  ', 'channel_name': 'c'}")
            << "The server did not return an id for the new call.";
    }
    void unusableResults()
    {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        // The table gives the "data" part only, since the cases differ in nothing else.
        chat->replyData(key, data);
        auto outcome = run(runOperation(client, operation, token));
        QVERIFY(outcome.finished);
        if (error.isEmpty()) {
            QVERIFY(outcome.succeeded());
            return;
        }
        const auto failure = outcome.failureAs<AuthException>();
        QVERIFY(failure);
        QCOMPARE(failure->message(), error);
    }

    void sendKeepsTheTargetConversationWhenTheReplyNamesNone()
    {
        // The result falls back to the id the caller passed, in trimmed form: " 57 " goes in and
        // "57" comes out.
        chat->replyData(QStringLiteral("chatMessage"), j("{}"));
        auto outcome = run(client->sendMessage(QStringLiteral(" 57 "), std::nullopt, token,
                                               ChatApiClient::MessageContent{.message = QStringLiteral("hi")}));
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->conversationId(), QStringLiteral("57"));
    }

    void uploadSendsOneStreamedFilePart()
    {
        QTemporaryDir dir;
        // The folder has a space and the name has double quotes. Quotes matter because the file
        // name stands between quotes in the part's header and a bare one would end it early.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("my photos")));
        const QString baseName = QStringLiteral("beach \"day\".png");
        const QString path = dir.path() + QStringLiteral("/my photos/") + baseName;
        QVERIFY(QFile::copy(samplePath(), path));
        const QByteArray& bytes = sampleBytes;

        ApiLogger::setEnabled(true);
        auto outcome = run(client->uploadPhoto(path, token));
        QVERIFY(outcome.succeeded());
        QVERIFY(outcome.value->source().startsWith(QLatin1String("uploads/photos/")));
        QVERIFY(!outcome.value->url().isEmpty());

        const DevServerRequest request = lastRequest(QStringLiteral("chatUploadPhoto"));
        // Splitting the body needs the boundary, which is in the request's own content type
        // header.
        const auto parts = DevMultipartParser::parse(request.header("content-type"), request.body);
        QVERIFY(parts);
        // The type is spelled out because QCOMPARE wants the same type on both sides.
        QCOMPARE(parts->size(), size_t(1));
        const DevMultipartParser::Part& part = parts->front();
        QCOMPARE(part.name, QStringLiteral("file"));
        // Just the base name is sent, without the local folder, and each double quote is written
        // as %22.
        QCOMPARE(part.fileName, QStringLiteral("beach %22day%22.png"));
        // The part's type is the general binary one although the name ends in png.
        QCOMPARE(part.contentType, QByteArray("application/octet-stream"));
        QVERIFY(part.data == bytes);
        // The log has to name the file by its base name with the quotes intact. The expected text
        // is built as a JSON string and dumped, so that its quotes are escaped as they are in the
        // log.
        const Json loggedBody(("multipart file=" + baseName).toStdString());
        QVERIFY(logBlocks.join(QString()).contains(QString::fromStdString(loggedBody.dump())));

        // A file that cannot be read fails before anything is sent.
        (*server)->clearRequests();
        // The successful upload above has left a request and log blocks, so both are cleared
        // before checking that the next call leaves none.
        logBlocks.clear();
        // No such file was created. The failure is an AuthException like that of the other local
        // checks, not a TransportException, since no connection was involved.
        auto missing = run(client->uploadVoiceNote(dir.path() + QStringLiteral("/gone.m4a"), token));
        QVERIFY(missing.failureAs<AuthException>());
        QVERIFY((*server)->requests().empty());
        QVERIFY(logBlocks.isEmpty());
    }

    void uploadsReachTheirEndpoints()
    {
        const QString path = samplePath();
        // For video and file it matters only that one request arrives under the right key, so the
        // outcome itself is not judged.
        QVERIFY(run(client->uploadVideo(path, token)).finished);
        QVERIFY(run(client->uploadFile(path, token)).finished);
        auto voice = run(client->uploadVoiceNote(path, token));
        QVERIFY(voice.succeeded());
        QCOMPARE((*server)->requestsFor(QStringLiteral("chatUploadVideo")).size(), size_t(1));
        QCOMPARE((*server)->requestsFor(QStringLiteral("chatUploadFile")).size(), size_t(1));
        // The voice note goes further: the folder in the returned source shows that the reply to
        // this upload was the one read.
        QVERIFY(voice.value->source().startsWith(QLatin1String("uploads/voice-notes/")));
    }

    // Paging: "has_more" is a flag for conversations, a JSON true for contacts and messages;
    // a next offset always means more.
    void paging_data()
    {
        // One row serves three endpoints, hence two expectations for "has_more": lenient for
        // conversations, strict for contacts and messages.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("lenientHasMore");
        QTest::addColumn<bool>("strictHasMore");
        QTest::addColumn<qint64>("nextOffset");  // -1: none
        // The text '1' counts as yes in the lenient reading but is not a JSON true, so the strict
        // reading says no.
        QTest::newRow("has_more text 1") << j("{'has_more': '1'}") << true << false << qint64(-1);
        QTest::newRow("has_more true") << j("{'has_more': true}") << true << true << qint64(-1);
        // The two fields contradict each other and the offset wins, in the strict reading as well.
        QTest::newRow("next offset 20") << j("{'has_more': false, 'next_offset': 20}") << true << true << qint64(20);
        // An offset may come as text with spaces around it; ' 40 ' is read as 40. The next row has
        // text that is no number, which counts as no offset and so does not signal more.
        QTest::newRow("next offset text") << j("{'next_offset': ' 40 '}") << true << true << qint64(40);
        QTest::newRow("next offset not a number") << j("{'next_offset': 'later'}") << false << false << qint64(-1);
        QTest::newRow("next offset null") << j("{'next_offset': null, 'has_more': 'yes'}") << true << false << qint64(-1);
    }
    void paging()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, lenientHasMore);
        QFETCH(bool, strictHasMore);
        QFETCH(qint64, nextOffset);
        const QByteArray body = "{\"status\": \"success\", \"data\": " + data + "}";
        // The table marks "none" with -1, which is turned into an empty optional here so that it
        // can be compared with what the client returns.
        const std::optional<qint64> expectedOffset = nextOffset < 0 ? std::nullopt : std::optional<qint64>(nextOffset);

        // The body has no list of items or messages. That is not an error, so the paging fields
        // can be tested without content.
        reply(QStringLiteral("chatConversations"), body);
        auto conversations = run(client->fetchConversationsPage(QString(), token));
        QVERIFY(conversations.succeeded());
        QCOMPARE(conversations.value->hasMore(), lenientHasMore);
        QCOMPARE(conversations.value->nextOffset(), expectedOffset);

        reply(QStringLiteral("chatContacts"), body);
        auto contacts = run(client->fetchContacts(QString(), token));
        QVERIFY(contacts.succeeded());
        QCOMPARE(contacts.value->hasMore(), strictHasMore);
        QCOMPARE(contacts.value->nextOffset(), expectedOffset);

        reply(QStringLiteral("chatMessages"), body);
        auto messages = run(client->fetchMessages(QStringLiteral("101"), token));
        QVERIFY(messages.succeeded());
        QCOMPARE(messages.value->hasMore(), strictHasMore);
        QCOMPARE(messages.value->nextOffset(), expectedOffset);
    }

    void nullDataGivesEmptyResults()
    {
        const QByteArray body = j("{'status': 'success', 'data': null}");
        reply(QStringLiteral("chatCalls"), body);
        auto calls = run(client->fetchCalls(token));
        // What null means depends on the result: an empty list here, no value for a conversation
        // or a call response, and a sent message without its last message further down.
        QVERIFY(calls.succeeded());
        QVERIFY(calls.value->isEmpty());
        reply(QStringLiteral("chatConversation"), body);
        auto conversation = run(client->fetchConversation(QStringLiteral("101"), token));
        QVERIFY(conversation.succeeded());
        QVERIFY(!conversation.value->has_value());
        reply(QStringLiteral("chatMessage"), body);
        // This succeeds because the conversation was named by the caller; with just a recipient, a
        // reply without data would be refused.
        auto sent = run(client->sendMessage(QStringLiteral("101"), std::nullopt, token, {.message = QStringLiteral("x")}));
        QVERIFY(sent.succeeded());
        QVERIFY(!sent.value->lastMessage());
        reply(QStringLiteral("chatCallCheckResponse"), body);
        auto response = run(client->checkCallResponse(QStringLiteral("5"), ChatCallDirection::outgoing, true, token));
        QVERIFY(response.succeeded());
        QVERIFY(!response.value->has_value());
        // An empty object is no call response either, just like null.
        reply(QStringLiteral("chatCallCheckResponse"), j("{'status': 'success', 'data': {}}"));
        QVERIFY(!run(client->checkCallResponse(QStringLiteral("5"), ChatCallDirection::outgoing, true, token)).value->has_value());
    }

    void reactionTypesAreFilteredAndOrdered()
    {
        // Four entries test the filter and five the order. A type is dropped when it is switched
        // off ('0' counts as off), when its key is blank or when it is not an object, like the 7
        // at the end; 'yes' and 1 count as on.
        reply(QStringLiteral("chatReactionTypes"),
              j("{'status': 'success', 'data': {'items': ["
                "{'key': 'late', 'order': 1000, 'enabled': true},"
                "{'key': 'off', 'order': 1, 'enabled': '0'},"
                "{'key': '  ', 'order': 1, 'enabled': true},"
                "{'key': 'unordered', 'enabled': 'yes'},"
                "{'key': 'early', 'order': 998, 'enabled': 1},"
                "{'key': 'first', 'order': 1, 'enabled': true},"
                "{'key': 'also999', 'order': 999, 'enabled': true}, 7]}}"));
        auto outcome = run(client->fetchReactionTypes(token));
        QVERIFY(outcome.succeeded());
        QStringList keys;
        for (const ChatReactionType& type : *outcome.value)
            keys << type.key();
        // A type without an order sorts as 999: it comes after 998 and before 1000. It shares that
        // place with "also999", and equal orders keep the sequence of the reply.
        QCOMPARE(keys, QStringList({"first", "early", "unordered", "also999", "late"}));
    }

    void reportCategoriesAreFilteredAndOrdered()
    {
        // A category needs a non-blank name and an id other than 0, which removes two of the five.
        // The one without an order sorts ahead of order 2, and the two that share order 2 stay in
        // reply order, so "Third" precedes "Second".
        reply(QStringLiteral("userReportCategories"),
              j("{'status': 'success', 'data': {'items': ["
                "{'category_id': 3, 'category_name': 'Third', 'category_order': 2},"
                "{'category_id': 4, 'category_name': '   ', 'category_order': 0},"
                "{'category_id': 0, 'category_name': 'No id'},"
                "{'category_id': 1, 'category_name': 'First'},"
                "{'category_id': 2, 'category_name': 'Second', 'category_order': 2}]}}"));
        auto outcome = run(client->fetchReportCategories(token));
        QVERIFY(outcome.succeeded());
        QStringList names;
        for (const ChatReportCategory& category : *outcome.value)
            names << category.name();
        QCOMPARE(names, QStringList({"First", "Third", "Second"}));
    }

    void confirmations()
    {
        // A null or absent message is replaced by a built-in confirmation.
        reply(QStringLiteral("userUnblock"), j("{'status': 'success', 'message': null}"));
        QCOMPARE(*run(client->unblockUser(token, QStringLiteral("8"))).value, QStringLiteral("User unblocked successfully"));
        // An empty message is kept as the server's answer, so the result is an empty text. This
        // differs from errors, where an empty message falls back to a general one.
        reply(QStringLiteral("userUnblock"), QByteArray("{\"status\": \"success\", \"message\": \"\"}"));
        QCOMPARE(*run(client->unblockUser(token, QStringLiteral("8"))).value, QString());
        reply(QStringLiteral("userBlock"), j("{'status': 'success'}"));
        QCOMPARE(*run(client->blockUser(token, QStringLiteral("8"))).value, QStringLiteral("User blocked successfully"));
        // A numeric message is turned into text, as it is in errors.
        reply(QStringLiteral("userReport"), j("{'status': 'success', 'message': 7}"));
        QCOMPARE(*run(client->reportUser(1, QString(), token, QStringLiteral("3"))).value, QStringLiteral("7"));
        reply(QStringLiteral("userReport"), j("{'status': 'success'}"));
        QCOMPARE(*run(client->reportUser(1, QString(), token, QStringLiteral("3"))).value,
                 QStringLiteral("Your report has been submitted"));
    }

    void editReadsTheStoredMessage_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("conversationId");
        // "message" is text here and not a stored message, so the result is built from what the
        // client already has: the trimmed new text and the original's conversation.
        QTest::newRow("no message object") << j("{'message': 'ok'}") << "new text" << "101";
        // The decoded text takes precedence over the raw one and keeps its spaces, and the numeric
        // conversation id becomes text. In the next row the decoded text is blank, so the raw one
        // is used.
        QTest::newRow("decoded text") << j("{'message': {'message_decoded': ' Decoded ', 'message': 'raw', 'conversation_id': 9}}")
                                      << " Decoded " << "9";
        QTest::newRow("blank decoded") << j("{'message': {'message_decoded': '  ', 'message': 'raw'}}") << "raw" << "101";
        // A null conversation id counts as none, and the original's 101 stays.
        QTest::newRow("no text") << j("{'message': {'conversation_id': null}}") << "new text" << "101";
    }
    void editReadsTheStoredMessage()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        QFETCH(QString, conversationId);
        reply(QStringLiteral("chatMessage"), "{\"status\": \"success\", \"data\": " + data + "}");
        ChatMessage original = messageWithId(QStringLiteral("77"));
        // None of the replies mentions reactions, so finding the count of 2 afterwards shows that
        // the edit carries over what the reply does not contain.
        original = original.copyWith({.reactions = ChatReactionCounts{{QStringLiteral("love"), 2}}, .reactionsTotalCount = 2});
        auto outcome = run(client->editMessage(original, token, QStringLiteral(" new text ")));
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->message(), text);
        QCOMPARE(outcome.value->conversationId(), conversationId);
        // No reply in the table says that the message was edited; a successful edit sets the mark
        // by itself.
        QVERIFY(outcome.value->isEdited());
        QCOMPARE(outcome.value->reactions().value(QStringLiteral("love")), qint64(2));
        QCOMPARE(outcome.value->id(), QStringLiteral("77"));
    }

    void callPayloads_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("isCall");
        QTest::addColumn<QString>("callId");
        // These rows separate "nobody is calling" from a call. Telling them apart wrongly would
        // either ring for nothing or lose a call.
        QTest::newRow("empty") << j("{}") << false << "";
        // The word 'null' as text counts as no value; the next row shows that its case does not
        // matter and that blanks are treated alike.
        QTest::newRow("room null") << j("{'room': 'null'}") << false << "";
        QTest::newRow("blank token") << j("{'token': '  ', 'rtc_token': 'NULL'}") << false << "";
        QTest::newRow("empty call object") << j("{'call': {}}") << false << "";
        // An id of 0 does make a call here, with the text "0", although 0 is refused as a user id
        // elsewhere.
        QTest::newRow("call id 0") << j("{'call_id': 0}") << true << "0";
        // Knowing who the caller is does not suffice without something that identifies the call.
        QTest::newRow("caller object") << j("{'caller': {'id': 4}}") << false << "";
        // The id may sit inside a nested session object, where it is called plain "id".
        QTest::newRow("session with id") << j("{'session': {'id': 31, 'channel': 'c'}}") << true << "31";
    }
    void callPayloads()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, isCall);
        QFETCH(QString, callId);
        reply(QStringLiteral("chatCallCheckNew"), "{\"status\": \"success\", \"data\": " + data + "}");
        auto outcome = run(client->fetchIncomingCall(token));
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.value->has_value(), isCall);
        if (isCall) {
            // Two steps to the value: the outcome holds an optional, and the optional holds the
            // call. Both have been checked above.
            const ChatCallSessionSeed& seed = **outcome.value;
            QCOMPARE(seed.callId(), callId);
            // None of the payloads states a direction or a status, so both come from the call
            // being an incoming one.
            QCOMPARE(seed.direction(), ChatCallDirection::incoming);
            QCOMPARE(seed.status(), ChatCallSignalStatus::ringing);
        }
    }

    void idValues()
    {
        // Outer spaces do not stop an id from being a number.
        QVERIFY(ChatApiClient::idValue(QStringLiteral(" 42 ")) == Json(42));
        // The 0x prefix is understood, so this text becomes 1 * 16 + 10 = 26.
        QVERIFY(ChatApiClient::idValue(QStringLiteral("0x1A")) == Json(26));
        // The largest signed 64-bit value is still a number. One more, in the next line, does not
        // fit and stays text instead of wrapping or losing digits.
        QVERIFY(ChatApiClient::idValue(QStringLiteral("9223372036854775807")) == Json(9223372036854775807LL));
        QVERIFY(ChatApiClient::idValue(QStringLiteral("9223372036854775808")) == Json("9223372036854775808"));
        // Text that is no integer comes back untouched, leading space included. That is where the
        // " c7" in the body table comes from.
        QVERIFY(ChatApiClient::idValue(QStringLiteral(" 4.2")) == Json(" 4.2"));
        QVERIFY(ChatApiClient::idValue(QString()) == Json(""));
    }

    // Each conversation and message operation against the loopback server.
    void conversationOperations()
    {
        // From here on the loopback server answers from its own data, and the steps build on one
        // another: later ones use ids and state that earlier ones created, so their order matters.
        auto page = run(client->fetchConversationsPage(QString(), token));
        QVERIFY(page.succeeded());
        QVERIFY(!page.value->items().isEmpty());
        QCOMPARE(page.value->hasMore(), page.value->nextOffset().has_value());
        // Conditional because the list may fit on one page. If it does not, the next page has to
        // begin with another conversation, which shows that the offset was honoured.
        if (page.value->nextOffset()) {
            auto next = run(client->fetchConversationsPage(QString(), token, page.value->nextOffset()));
            QVERIFY(next.succeeded());
            QVERIFY(next.value->items().first().conversationId() != page.value->items().first().conversationId());
        }

        auto contacts = run(client->fetchContacts(QStringLiteral("lena"), token));
        QVERIFY(contacts.succeeded());
        QCOMPARE(contacts.value->items().size(), 1);
        QCOMPARE(contacts.value->items().first().userId(), QStringLiteral("3"));

        auto calls = run(client->fetchCalls(token));
        QVERIFY(calls.succeeded());
        QVERIFY(!calls.value->isEmpty());

        auto details = run(client->fetchConversation(QStringLiteral("101"), token));
        QVERIFY(details.succeeded());
        QVERIFY(details.value->has_value());
        const ChatConversationDetails& conversation = **details.value;
        QCOMPARE(conversation.conversationId(), QStringLiteral("101"));
        QCOMPARE(conversation.userId(), QStringLiteral("3"));
        QVERIFY(!conversation.messages().isEmpty());

        // A second user is needed who has no conversation with user 6 yet; for the first token
        // there would be no such certainty. The lookup must precede the message sent to user 6
        // below. Finding none is a success without a value, not a failure.
        const QString omar = (*server)->issueToken(QStringLiteral("omar"));
        auto none = run(client->fetchConversation(std::nullopt, omar, QStringLiteral("6")));
        QVERIFY(none.succeeded());
        QVERIFY(!none.value->has_value());

        auto messages = run(client->fetchMessages(QStringLiteral("101"), token));
        QVERIFY(messages.succeeded());
        QVERIFY(!messages.value->messages().isEmpty());
        // Taken before anything is sent, so that a later fetch after this id returns just what the
        // test itself added.
        const QString lastId = messages.value->messages().last().id();

        auto sent = run(client->sendMessage(QStringLiteral("101"), std::nullopt, token, {.message = QStringLiteral(" Hello Lena ")}));
        QVERIFY(sent.succeeded());
        QCOMPARE(sent.value->conversationId(), QStringLiteral("101"));
        QVERIFY(sent.value->lastMessage());
        // Copied out of the outcome because the edit, reaction and deletion below all work on this
        // message.
        const ChatMessage mine = *sent.value->lastMessage();
        QCOMPARE(mine.message(), QStringLiteral("Hello Lena"));

        auto newer = run(client->fetchMessages(QStringLiteral("101"), token, lastId));
        QVERIFY(newer.succeeded());
        // Exactly one message is newer than the remembered id, and it is the one just sent.
        QCOMPARE(newer.value->messages().size(), 1);
        QCOMPARE(newer.value->messages().first().id(), mine.id());

        auto edited = run(client->editMessage(mine, token, QStringLiteral("Hello again")));
        QVERIFY(edited.succeeded());
        QCOMPARE(edited.value->message(), QStringLiteral("Hello again"));
        QVERIFY(edited.value->isEdited());

        QVERIFY(run(client->reactToMessage(QStringLiteral("react"), mine.id(), QStringLiteral("love"), token)).succeeded());
        auto changes = run(client->fetchMessageChanges(1, QStringLiteral("101"), token));
        QVERIFY(changes.succeeded());
        QVERIFY(changes.value->nextCursor() > 0);

        QVERIFY(run(client->deleteMessage(mine.id(), token)).succeeded());
        // The same question as before the deletion, now with an empty answer; the deleted message
        // must not linger in the list.
        auto afterDelete = run(client->fetchMessages(QStringLiteral("101"), token, lastId));
        QVERIFY(afterDelete.value->messages().isEmpty());

        auto toRecipient = run(client->sendMessage(std::nullopt, QStringLiteral("6"), omar, {.message = QStringLiteral("Hi Sam")}));
        QVERIFY(toRecipient.succeeded());
        // No conversation was named, so its id can only have come from the reply.
        QVERIFY(!toRecipient.value->conversationId().isEmpty());

        // Both flags are set before either is checked, which also shows that archiving does not
        // undo the pin. Both are then taken back and checked again.
        QVERIFY(run(client->pinConversation(QStringLiteral("102"), token)).succeeded());
        QVERIFY(run(client->archiveConversation(QStringLiteral("102"), token)).succeeded());
        auto pinned = run(client->fetchConversation(QStringLiteral("102"), token));
        QVERIFY((*pinned.value)->isPinned());
        QVERIFY((*pinned.value)->isArchived());
        QVERIFY(run(client->unpinConversation(QStringLiteral("102"), token)).succeeded());
        QVERIFY(run(client->unarchiveConversation(QStringLiteral("102"), token)).succeeded());
        auto unpinned = run(client->fetchConversation(QStringLiteral("102"), token));
        QVERIFY(!(*unpinned.value)->isPinned());
        QVERIFY(!(*unpinned.value)->isArchived());
        // Pinning and archiving use the same key as fetching, so this confirms that the newest
        // recorded request is the fetch just made.
        QCOMPARE(lastRequest(QStringLiteral("chatConversation")).method, QStringLiteral("GET"));

        QVERIFY(run(client->deleteConversation(QStringLiteral(" 112 "), token)).succeeded());
        // The last request under this key is the deletion, as nothing else was sent since. The id
        // travels in the path, trimmed: " 112 " arrives as 112.
        const DevServerRequest deletion = (*server)->requestsFor(QStringLiteral("chatConversation")).back();
        QCOMPARE(deletion.method, QStringLiteral("DELETE"));
        QCOMPARE(deletion.routeId, QStringLiteral("112"));

        auto shared = run(client->fetchSharedContent(QStringLiteral("101"), 5, token, QStringLiteral("media")));
        QVERIFY(shared.succeeded());
        QCOMPARE(shared.value->conversationId(), QStringLiteral("101"));
        QVERIFY(shared.value->limit() == 5);

        auto refused = run(client->fetchMessages(QStringLiteral("999"), token));
        // The server's own wording reaches the caller unchanged when a request is refused.
        QCOMPARE(refused.failureAs<AuthException>()->message(), QStringLiteral("This conversation does not exist."));
    }

    void catalogueAndBlockingOperations()
    {
        auto stickers = run(client->fetchStickers(token));
        QVERIFY(stickers.succeeded());
        QVERIFY(!stickers.value->items().isEmpty());

        auto types = run(client->fetchReactionTypes(token));
        QVERIFY(types.succeeded());
        QCOMPARE(types.value->size(), 7);  // "care" is switched off
        QCOMPARE(types.value->first().key(), QStringLiteral("like"));

        auto blocked = run(client->fetchBlockedUsers(std::nullopt, token));
        QVERIFY(blocked.succeeded());
        // The server starts with one blocked user. The count of two further down is relative to
        // this, and unblocking then takes the added one away again.
        QCOMPARE(blocked.value->items().size(), 1);
        QCOMPARE(*run(client->blockUser(token, QStringLiteral("6"))).value, QStringLiteral("User blocked successfully"));
        QCOMPARE(run(client->fetchBlockedUsers(std::nullopt, token)).value->items().size(), 2);
        QCOMPARE(*run(client->unblockUser(token, QStringLiteral("6"))).value, QStringLiteral("User unblocked successfully"));

        auto categories = run(client->fetchReportCategories(token));
        QVERIFY(categories.succeeded());
        QVERIFY(!categories.value->isEmpty());
        // The category id comes from the list just fetched, so the report does not depend on which
        // ids the server happens to use.
        QCOMPARE(*run(client->reportUser(categories.value->first().id(), QStringLiteral("spam"), token, QStringLiteral("3"))).value,
                 QStringLiteral("Your report has been submitted"));
    }

    void callOperations()
    {
        auto settings = run(client->fetchCallSettings(token));
        QVERIFY(settings.succeeded());

        // Follows one outgoing video call from ringing through answered to ended, with the same id
        // throughout.
        auto started = run(client->startCall(QStringLiteral("101"), true, QStringLiteral("3"), token));
        QVERIFY(started.succeeded());
        const ChatCallSessionSeed outgoing = *started.value;
        QVERIFY(!outgoing.callId().isEmpty());
        QCOMPARE(outgoing.direction(), ChatCallDirection::outgoing);
        QCOMPARE(outgoing.status(), ChatCallSignalStatus::ringing);
        QVERIFY(outgoing.isVideoCall());
        QCOMPARE(outgoing.remoteUserId(), QStringLiteral("3"));

        // Polling changes nothing by itself: the call still rings until the other side acts.
        auto waiting = run(client->checkCallResponse(outgoing.callId(), ChatCallDirection::outgoing, true, token));
        QVERIFY(waiting.succeeded());
        QCOMPARE((*waiting.value)->status(), ChatCallSignalStatus::ringing);
        // Plays the part of the person called, who has no client in this test.
        QVERIFY((*server)->setCallStatus(outgoing.callId(), QStringLiteral("answered")));
        auto answered = run(client->checkCallResponse(outgoing.callId(), ChatCallDirection::outgoing, true, token));
        QCOMPARE((*answered.value)->status(), ChatCallSignalStatus::answered);
        QVERIFY(run(client->endCall(outgoing.callId(), token)).succeeded());
        // An ended call can still be asked about, and it reports its end instead of disappearing.
        auto ended = run(client->checkCallResponse(outgoing.callId(), ChatCallDirection::outgoing, true, token));
        QCOMPARE((*ended.value)->status(), ChatCallSignalStatus::ended);

        auto nothing = run(client->fetchIncomingCall(token));
        QVERIFY(nothing.succeeded());
        // The outgoing call above must not turn up as an incoming one.
        QVERIFY(!nothing.value->has_value());
        // The first argument is the caller, which the client reports below as the remote user. An
        // empty id would mean that no call was set up, so it is checked before polling.
        const QString ringing = (*server)->simulateIncomingCall(3, 1, false);
        QVERIFY(!ringing.isEmpty());
        auto incoming = run(client->fetchIncomingCall(token));
        QVERIFY(incoming.succeeded());
        QVERIFY(incoming.value->has_value());
        QCOMPARE((*incoming.value)->callId(), ringing);
        QCOMPARE((*incoming.value)->remoteUserId(), QStringLiteral("3"));
        auto answer = run(client->answerCall(ringing, false, token));
        QVERIFY(answer.succeeded());
        QCOMPARE(answer.value->status(), ChatCallSignalStatus::answered);
        // Answering changes the status but not the direction: the call stays an incoming one.
        QCOMPARE(answer.value->direction(), ChatCallDirection::incoming);
        QVERIFY(run(client->endCall(ringing, token)).succeeded());

        // Two calls are closed without being answered, one incoming by declining it and one
        // outgoing by cancelling it.
        const QString declined = (*server)->simulateIncomingCall(4, 1, true);
        QVERIFY(run(client->declineCall(declined, token)).succeeded());
        auto cancelled = run(client->startCall(std::nullopt, false, QStringLiteral("2"), token));
        QVERIFY(run(client->cancelCall(cancelled.value->callId(), token)).succeeded());
        // The declined call must no longer be offered, or a client that keeps polling would ring
        // again.
        QVERIFY(!run(client->fetchIncomingCall(token)).value->has_value());
    }
};

// Gives the test a QCoreApplication, whose event loop the network calls need, without a GUI. The
// moc file is included after it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestChatApiClient)
#include "tst_chat_api_client.moc"
