/*
 * Checks how ApiEndpoints builds addresses, how it resolves asset values and what the deployment
 * loader accepts. The address tests pass a base and an endpoint map to the static configure
 * helper, which puts them into ApiRuntimeStore; the ApiEndpoints calls take neither, so they
 * answer from what was stored last. That state outlives a single test, so a test has to configure
 * its own base before it asks for an address. The loader tests leave the store alone and judge the
 * returned DeploymentConfigLoad by its config, path and problems.
 */
#include "core/config/api_endpoints.h"
#include "core/config/api_runtime_store.h"
#include "core/config/deployment_config.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestApiEndpoints : public QObject {
    Q_OBJECT

    static void configure(const QString& base, std::map<QString, QString> endpoints) {
        // The map was taken by value, so it can be moved on. The key and secret are fixed fillers,
        // since no address compared here contains them.
        ApiRuntimeStore::configure({base, QStringLiteral("key"), QStringLiteral("secret"), std::move(endpoints)});
    }

private Q_SLOTS:
    // Qt Test pairs this with joining() by the _data suffix and runs that once per row. Column
    // names and types must match the QFETCH calls there.
    void joining_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("slash on both sides") << "https://site.test/" << "/api/x" << "https://site.test/api/x";
        QTest::newRow("two trailing slashes on base") << "https://site.test//" << "api/x" << "https://site.test/api/x";
        QTest::newRow("blanks around base") << "  https://site.test/  " << "api/x" << "https://site.test/api/x";
        QTest::newRow("relative keeps its trailing slash") << "https://site.test" << "api/x/" << "https://site.test/api/x/";
        // An absolute path replaces the base altogether. It also loses its trailing slashes,
        // unlike the relative path in the row above.
        QTest::newRow("absolute loses trailing slashes") << "https://site.test" << "https://other.test/a//"
                                                         << "https://other.test/a";
        QTest::newRow("capital scheme counts as relative") << "https://site.test" << "HTTPS://other.test/a"
                                                           << "https://site.test/HTTPS://other.test/a";
        // The spelling wanted in the result is "messanger". A configured "messenger" in this
        // prefix is rewritten to it, so the expected text must keep that spelling.
        QTest::newRow("old prefix spelling is mended") << "https://site.test" << "/api-addon-messenger-desktop/x"
                                                       << "https://site.test/api-addon-messanger-desktop/x";
        QTest::newRow("empty path") << "https://site.test" << "" << "https://site.test/";
    }
    void joining() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // chatMessages() takes no argument and adds nothing to its endpoint, so what it returns is
        // the bare result of joining base and path.
        configure(base, {{QStringLiteral("chatMessages"), path}});
        QCOMPARE(ApiEndpoints::chatMessages(), expected);
    }

    void builders() {
        // The entries differ in their outer slashes on purpose. "/chat/conversation/" must still
        // give "conversation/42/pin" with single slashes, so its trailing slash is dropped before
        // an id follows.
        configure(QStringLiteral("https://site.test"),
                  {{QStringLiteral("chatConversation"), QStringLiteral("/chat/conversation/")},
                   {QStringLiteral("chatMessage"), QStringLiteral("chat/message")},
                   {QStringLiteral("supportTickets"), QStringLiteral("support/tickets")},
                   {QStringLiteral("supportTicketReply"), QStringLiteral("support/reply")}});
        QCOMPARE(ApiEndpoints::chatConversationPin(QStringLiteral(" 42 ")),
                 QStringLiteral("https://site.test/chat/conversation/42/pin"));
        QCOMPARE(ApiEndpoints::chatMessageEdit(QStringLiteral("7")), QStringLiteral("https://site.test/chat/message/7/edit"));
        // The reply address has an entry of its own and ends in the id, while supportTicketById
        // builds on the supportTickets entry.
        QCOMPARE(ApiEndpoints::supportTicketReply(12), QStringLiteral("https://site.test/support/reply/12"));
        QCOMPARE(ApiEndpoints::supportTicketById(3), QStringLiteral("https://site.test/support/tickets/3"));
        // An id can never climb out of its segment or add a query.
        QCOMPARE(ApiEndpoints::chatConversationById(QStringLiteral("../x?y=1")),
                 QStringLiteral("https://site.test/chat/conversation/..%2Fx%3Fy%3D1"));
        // Blanks and leading "/" go before the rest is encoded, as the joining rule has it.
        QCOMPARE(ApiEndpoints::chatMessageById(QStringLiteral(" //42 ")), QStringLiteral("https://site.test/chat/message/42"));
        // Only the leading slash is dropped. The inner one becomes %2F, so "a/b" stays one segment
        // in front of "archive".
        QCOMPARE(ApiEndpoints::chatConversationArchive(QStringLiteral("/a/b")),
                 QStringLiteral("https://site.test/chat/conversation/a%2Fb/archive"));
    }

    void resolveAssetUrl_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // The value is trimmed and compared without regard to case, so a textual null means no
        // asset and not a file called "NULL".
        QTest::newRow("null in capitals") << "https://site.test" << "  NULL " << "";
        QTest::newRow("blanks") << "https://site.test" << "   " << "";
        QTest::newRow("absolute") << "https://site.test" << " https://cdn.test/a.png " << "https://cdn.test/a.png";
        QTest::newRow("data uri") << "https://site.test" << "data:image/png;base64,AAA=" << "data:image/png;base64,AAA=";
        // A scheme starts with a letter and may go on with digits, "+", "-" and ".". Such a value
        // is returned as it is, even without "//".
        QTest::newRow("scheme with digits and signs") << "https://site.test" << "x-a.b+1:rest" << "x-a.b+1:rest";
        // A colon marks a scheme only if everything before it can be part of one; the slash in
        // "a/b:c" rules that out.
        QTest::newRow("colon after a slash is relative") << "https://site.test" << "a/b:c" << "https://site.test/a/b:c";
        QTest::newRow("digit first is relative") << "https://site.test" << "1a:b" << "https://site.test/1a:b";
        // A value starting with "//" takes just the scheme from the base: http here, so the result
        // is not forced to https.
        QTest::newRow("scheme relative on http") << "http://site.test" << "//cdn.test/a.png" << "http://cdn.test/a.png";
        QTest::newRow("relative with slash") << "https://site.test/" << "/uploads/a.png" << "https://site.test/uploads/a.png";
        QTest::newRow("relative without slash") << "https://site.test/" << "uploads/a.png" << "https://site.test/uploads/a.png";
        // Absolute addresses that a strict parser would refuse are still absolute.
        QTest::newRow("absolute with a raw space") << "https://site.test" << "https://cdn.test/my photo.png"
                                                   << "https://cdn.test/my photo.png";
        QTest::newRow("absolute with a bar") << "https://site.test" << "https://cdn.test/a|b.png" << "https://cdn.test/a|b.png";
        QTest::newRow("absolute with braces") << "https://site.test" << "https://cdn.test/{id}.png"
                                              << "https://cdn.test/{id}.png";
        QTest::newRow("absolute with a stray percent") << "https://site.test" << "https://cdn.test/100%.png"
                                                       << "https://cdn.test/100%.png";
        QTest::newRow("relative with a raw space") << "https://site.test" << "uploads/my photo.png"
                                                   << "https://site.test/uploads/my photo.png";
    }
    void resolveAssetUrl() {
        QFETCH(QString, base);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        configure(base, {});
        QCOMPARE(ApiEndpoints::resolveAssetUrl(value), expected);
        // A missing value gives an empty result whatever the base. QCOMPARE treats a null and an
        // empty QString as equal, so either would pass.
        QCOMPARE(ApiEndpoints::resolveAssetUrl(std::nullopt), QString());
    }

    void deploymentFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("deployment.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"baseUrl\": \"https://site.test\", \"apiKey\": \"k\", \"signingSecret\": \"\","
                   " \"endpoints\": {\"appSettings\": \"x\"}}");
        // Closing flushes the text to disk; the loader opens the file by its path and would
        // otherwise find it empty or cut.
        file.close();
        // The list has the shape of a command line: program name first, then the option and its
        // value as separate entries.
        const DeploymentConfigLoad load = DeploymentConfigLoader::load({QStringLiteral("velmor"), QStringLiteral("--config"), path});
        // Any problem withholds the whole config, so a caller never gets a half-filled one. The
        // path is reported all the same.
        QVERIFY(!load.config);
        QCOMPARE(load.path, path);
        // Joined into one text, so the searches below do not depend on which entry names a key or
        // in what order.
        const QString problems = load.problems.join(QLatin1Char('\n'));
        QVERIFY(problems.contains(QLatin1String("\"signingSecret\"")));
        QVERIFY(problems.contains(QLatin1String("authSignIn")));
        QVERIFY(!problems.contains(QLatin1String("appSettings,")));

        QVERIFY(!DeploymentConfigLoader::loadFile(dir.filePath(QStringLiteral("absent.json"))).config);
        // Valid JSON is not enough: the top level has to be an object, and an array gives no
        // config.
        QVERIFY(!DeploymentConfigLoader::parse("[1,2]", path).config);
    }

    void shippedEndpointTableIsComplete() {
        // VELMOR_SOURCE_DIR must be defined by the build as a string literal, since it is glued to
        // the literal next to it.
        QFile file(QStringLiteral(VELMOR_SOURCE_DIR "/config/endpoints.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The shipped file holds just the endpoint table, so it is set as the "endpoints" value
        // into a document whose other fields are filled in.
        const QByteArray doc = "{\"baseUrl\": \"https://site.test\", \"apiKey\": \"k\", \"signingSecret\": \"s\", \"endpoints\": " +
                               file.readAll() + "}";
        const DeploymentConfigLoad load = DeploymentConfigLoader::parse(doc, QStringLiteral("endpoints.json"));
        // This must come before config is dereferenced: a failed check leaves the function and
        // prints the loader's problems.
        QVERIFY2(load.config, qPrintable(load.problems.join(QLatin1Char('\n'))));
        // The count is exact, so a table that loads with 49 or 51 entries fails here.
        QCOMPARE(load.config->endpoints.size(), size_t(50));
    }
};

QTEST_GUILESS_MAIN(TestApiEndpoints)
#include "tst_api_endpoints.moc"
