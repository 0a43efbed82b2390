/*
 * Runs the story client against a loopback server and checks both directions: what each call
 * sends, and what the caller gets back as a value or an exception. Each test starts with a new
 * loopback, so faults, canned replies and view counts do not leak from one test into the next. A
 * test first prepares the server's answer or relies on its demo data, then awaits the call, and
 * finally reads the recorded request back by its route key. Refused envelopes surface as
 * AuthException, while data of the wrong shape surfaces as JsonTypeError.
 */
#include <QTest>

#include "core/auth/auth_exception.h"
#include "core/json_type_error.h"
#include "core/network/api_logger.h"
#include "core/stories/story_api_client.h"
#include "support/await_task.h"
#include "support/chat_loopback.h"

#include <memory>

namespace {

// JSON compared as its compact text, so that a failure shows both sides.
QString dumped(const Json& value)
{
    return QString::fromStdString(value.dump());
}

QString dumped(const char* text)
{
    // Parsing the literal and dumping it again removes its spacing, so an expected value may be
    // written readably and still equal the compact text of the actual one.
    return dumped(Json::parse(text));
}

} // namespace

// The class has Q_OBJECT inside a .cpp file, so the .moc include at the end has to stay or the
// meta-object code is not built in.
class TstStoryApiClient : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatLoopback> loopback;
    // Built on a raw pointer taken from loopback->http, so it must go before the loopback does.
    // Being declared after it gives that order on destruction as well.
    std::unique_ptr<StoryApiClient> client;
    QString token;

    DevServer& server() { return loopback->server.server(); }

private slots:
    // An empty sink keeps the request log out of the test output.
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    void init()
    {
        loopback = std::make_unique<ChatLoopback>();
        // A failed check returns from init() at once, and Qt Test then skips the test function, so
        // no test runs with a null client.
        QVERIFY(loopback->server.isListening());
        client = std::make_unique<StoryApiClient>(loopback->http.get());
        token = loopback->token;
    }

    void cleanup()
    {
        // The client goes first because it was given a pointer to the HTTP object that the
        // loopback owns.
        client.reset();
        loopback.reset();
    }

    void demoStrip()
    {
        const auto page = awaitTask(client->fetchStories(token));
        QVERIFY(page.succeeded());
        QVERIFY(page.value->hasMyStory());
        const QList<StoryGroup>& groups = page.value->groups();
        QVERIFY(groups.size() >= 4);
        const QString maya = QString::number(server().memberId(QStringLiteral("maya")));
        // The member's own group leads the strip, and ownerActivity() relies on this order too.
        QVERIFY(groups.first().isMine(maya));
        QVERIFY(!groups.first().hasUnseenItems(maya));
        int unseenGroups = 0;
        // The bool adds 0 or 1, which makes this a count of groups with something unseen. The
        // member's own group adds 0, as checked above.
        for (const StoryGroup& group : groups)
            unseenGroups += group.hasUnseenItems(maya);
        QVERIFY(unseenGroups >= 2 && unseenGroups < groups.size() - 1);  // at least one other group is all seen

        const DevServerRequest request = loopback->lastRequest(QStringLiteral("storiesList"));
        QCOMPARE(request.header("x-auth-token"), token.toUtf8());
        // The list call sends no content type, whereas publishing must declare JSON.
        QVERIFY(request.header("content-type").isEmpty());
    }

    void envelope_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");  // empty: accepted
        // The status word is compared without regard to case, and an empty list is a valid page.
        QTest::newRow("SUCCESS") << 200 << QByteArray(R"({"status": "SUCCESS", "data": {"items": []}})") << QString();
        // Spaces are not trimmed from the status, so " success" is a refusal even with HTTP 200,
        // and the message becomes the failure text.
        QTest::newRow("padded status") << 200 << QByteArray(R"({"status": " success", "message": "Nope"})") << "Nope";
        QTest::newRow("blank message, error") << 200
                                              << QByteArray(R"({"status": "failed", "message": "  ", "error": "Gone"})")
                                              << "Gone";
        // What the server wrote, spaces and line breaks included.
        QTest::newRow("message as sent") << 400
                                         << QByteArray(R"({"status": "failed", "message": "  Story expired.\n", "error": "x"})")
                                         << "  Story expired.\n";
        // The raw string hands \t to the JSON parser as an escape, so the error is a lone tab. It
        // counts as blank like the message does, which leaves the fixed text.
        QTest::newRow("blank error too") << 400 << QByteArray(R"({"status": "failed", "message": " ", "error": "\t"})")
                                         << "Unable to complete the stories request.";
        // The HTTP status counts as well: 403 fails although the body says success.
        QTest::newRow("neither") << 403 << QByteArray(R"({"status": "success"})")
                                 << "Unable to complete the stories request.";
        QTest::newRow("not JSON") << 500 << QByteArray("<html>oops</html>")
                                  << "The server returned an invalid stories response.";
    }
    void envelope()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        // The fault replaces the server's own answer on this route with the row's status and body.
        server().setFault(QStringLiteral("storiesList"), DevServerFault::httpStatus(status, body));
        const auto page = awaitTask(client->fetchStories(token));
        QVERIFY(page.finished);
        // An accepted row has no exception to inspect, so it ends here.
        if (failure.isEmpty()) {
            QVERIFY(page.succeeded());
            return;
        }
        const auto error = page.failureAs<AuthException>();
        QVERIFY(error);
        QCOMPARE(error->message(), failure);
    }

    void wrongShapeIsNotAnAuthFailure()
    {
        // This reply gets past the envelope check, and the text in place of a list fails only when
        // the page is read from the data.
        loopback->replyData(QStringLiteral("storiesList"), R"({"items": "none"})");
        const auto page = awaitTask(client->fetchStories(token));
        QVERIFY(page.failureAs<JsonTypeError>());
        QVERIFY(!page.failureAs<AuthException>());
    }

    void publishSendsTrimmedSources()
    {
        // The single photo source is blank and is dropped after trimming. With no video either,
        // the client refuses by itself, and the next check proves that no request went out.
        const auto nothing = awaitTask(client->publishStory(QStringLiteral("Hi"), {QStringLiteral("  ")}, {}, token));
        QCOMPARE(nothing.failureAs<AuthException>()->message(), QStringLiteral("Choose a photo or video before publishing."));
        QVERIFY(server().requestsFor(QStringLiteral("storiesPublish")).empty());

        loopback->replyData(QStringLiteral("storiesPublish"), R"({"items": [], "has_my_story": true})");
        const auto published = awaitTask(
            client->publishStory(QStringLiteral("  Picnic "), {QStringLiteral(" uploads/a.png ")}, {}, token));
        QVERIFY(published.succeeded());
        QVERIFY(published.value->hasMyStory());
        const DevServerRequest request = loopback->lastRequest(QStringLiteral("storiesPublish"));
        // The text and the source arrive trimmed, each source is wrapped in an object, and the
        // empty video list is still sent as [].
        QCOMPARE(dumped(request.json()), dumped(R"({"message": "Picnic", "photos": [{"source": "uploads/a.png"}], "videos": []})"));
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    }

    void itemRequests()
    {
        loopback->replyData(QStringLiteral("storiesView"), R"({"views_count": 4, "reactions_count": "1"})");
        const auto viewed = awaitTask(client->markViewed(7, 9, token));
        // The data comes back as the server wrote it: the "1" stays text and is not turned into a
        // number.
        QCOMPARE(dumped(*viewed.value), dumped(R"({"views_count": 4, "reactions_count": "1"})"));
        QCOMPARE(dumped(loopback->lastRequest(QStringLiteral("storiesView")).json()), dumped(R"({"story_id": 7, "story_media_id": 9})"));

        // Null data reaches the caller as an empty object, so the result can be read without a
        // null check.
        loopback->replyData(QStringLiteral("storiesReact"), "null");
        QCOMPARE(dumped(*awaitTask(client->reactToStory(QStringLiteral(" wow "), 7, 9, token)).value), QStringLiteral("{}"));
        QCOMPARE(dumped(loopback->lastRequest(QStringLiteral("storiesReact")).json()),
                 dumped(R"({"story_id": 7, "story_media_id": 9, "reaction": "wow"})"));

        loopback->replyData(QStringLiteral("storiesViewers"), R"({"items": [{"user": {"user_name": "lena"}}]})");
        const auto viewers = awaitTask(client->fetchViewers(7, 9, token));
        // The user here has no full name, so the user name serves as the display name.
        QCOMPARE(viewers.value->items().first().user().displayName(), QStringLiteral("lena"));
        const DevServerRequest request = loopback->lastRequest(QStringLiteral("storiesViewers"));
        // The list comparison fixes the order of the parameters too. The offset is sent as 0
        // although the call passes none.
        QCOMPARE(request.query, (QList<QPair<QString, QString>>{{"story_id", "7"}, {"story_media_id", "9"}, {"offset", "0"}}));
    }

    // Against the demo data: the owner sees who viewed and reacted, and the view counts.
    void ownerActivity()
    {
        const auto page = awaitTask(client->fetchStories(token));
        const StoryItem& mine = page.value->groups().first().items().first();
        QCOMPARE(mine.viewsCount(), qint64(2));
        const auto reactions = awaitTask(client->fetchReactions(mine.storyId(), mine.storyMediaId(), token));
        QVERIFY(reactions.succeeded());
        QCOMPARE(reactions.value->items().size(), 1);
        QCOMPARE(reactions.value->items().first().reaction(), QStringLiteral("love"));

        const StoryGroup& other = page.value->groups().last();
        const auto viewed = awaitTask(client->markViewed(other.items().first().storyId(),
                                                         other.items().first().storyMediaId(), token));
        // The page was fetched before the view was recorded, so its count is the old one and the
        // server must answer with one more.
        QCOMPARE(viewed.value->value("views_count", qint64(0)), other.items().first().viewsCount() + 1);
    }
};

// Provides a QCoreApplication without any GUI, which gives the awaited tasks an event loop.
QTEST_GUILESS_MAIN(TstStoryApiClient)
#include "tst_story_api_client.moc"
