/*
 * Collects what the logger prints through a sink, one string per block, and checks the layout of
 * the blocks, the masking of secrets and the bound on their size. The sink and the on/off switch
 * belong to ApiLogger and outlast a single test, so init() and cleanup() set and remove the sink,
 * and tests that switch logging on switch it off again. Since the switch prints a line of its own,
 * tests clear the collected blocks after using it.
 */
#include "core/network/api_logger.h"

#include <QTest>

class TestApiLogger : public QObject {
    Q_OBJECT
    QStringList blocks;

private Q_SLOTS:
    void init() {
        blocks.clear();
        ApiLogger::setSink([this](const QString& block) { blocks << block; });
    }
    // The sink holds a pointer to this object, so it is taken out before the object can go.
    void cleanup() { ApiLogger::setSink({}); }

    void switchLine() {
        // initialize() and setEnabled(false) each print a line, even though both report the same
        // state.
        ApiLogger::initialize();
        ApiLogger::setEnabled(false);
        QCOMPARE(blocks, QStringList({"[API LOGGER] DISABLED", "[API LOGGER] DISABLED"}));
        ApiLogger::setEnabled(true);
        QCOMPARE(blocks.last(), QStringLiteral("[API LOGGER] ENABLED"));
    }

    void offPrintsNothing() {
        ApiLogger::setEnabled(false);
        blocks.clear();
        // Json makes a string value of this text and does not parse it, so the broken JSON raises
        // no error.
        ApiLogger::logRequest("POST", "https://x", {}, Json("{not json"));
        ApiLogger::logEvent("bootstrap:start");
        QVERIFY(blocks.isEmpty());
    }

    // Names are matched whole: x-api-key is masked and x-api-key-extra is not. Authorization keeps
    // its scheme, so "Bearer abc" becomes "Bearer ***". Order and spelling of the names stay as
    // they were.
    void headersMasked() {
        const ApiHeaders masked = ApiLogger::sanitizeHeaders({{"X-Auth-Token", "t"}, {"Authorization", "Bearer abc"},
                                                              {"x-api-key-extra", "v"}, {"x-timestamp", "1"},
                                                              {"x-signature", "s"}, {"x-api-key", "k"}});
        const ApiHeaders expected{{"X-Auth-Token", "***"}, {"Authorization", "Bearer ***"}, {"x-api-key-extra", "v"},
                                  {"x-timestamp", "1"},    {"x-signature", "***"},          {"x-api-key", "***"}};
        QCOMPARE(masked, expected);
    }

    // In a body a name is secret when it merely contains a secret word, in any case: "monkey" is
    // masked because of its "key", and "Password" despite its capital. A secret object is replaced
    // as a whole. A string that holds JSON, like "data", is decoded, masked inside and left as an
    // object.
    void bodyMasked() {
        const Json body = Json::parse("{\"two_factor_key\": \"1\", \"Password\": \"p\", \"auth_token\": {\"a\": 1},\n"
            "            \"monkey\": 3, \"user_id\": 5, \"username_email\": \"a@b\", \"data\": \"{\\\"token\\\": \\\"t\\\", \\\"n\\\": 1}\",\n"
            "            \"list\": [{\"secret\": 1}, \"plain\"]}");
        const Json masked = ApiLogger::sanitizeBody(body);
        // Compares the dumped text, so the order of the keys counts too.
        QCOMPARE(QString::fromStdString(masked.dump()),
                 QStringLiteral("{\"two_factor_key\":\"***\",\"Password\":\"***\",\"auth_token\":\"***\",\"monkey\":\"***\","
                                "\"user_id\":5,\"username_email\":\"a@b\",\"data\":{\"token\":\"***\",\"n\":1},"
                                "\"list\":[{\"secret\":\"***\"},\"plain\"]}"));
    }

    // Whatever the shape of the text, a value under a secret name is not printed.
    void secretsMaskedInAnyText_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");  // part of the printed body; ' stands for an escaped quote
        // The trailing comma makes this invalid JSON, so the secret has to be found in plain text.
        QTest::newRow("JSON with a trailing comma") << "{'status':'success','data':{'token':'tok-123','n':1,}}"
                                                     << "'token':'***','n':1,";
        QTest::newRow("bare keys") << "{auth_token: tok-123, user: maya}" << "auth_token: ***, user: maya";
        QTest::newRow("a form") << "user=maya&password=tok-123&x=1" << "user=maya&password=***&x=1";
        QTest::newRow("a page") << "<p>Your api_key = tok-123</p>" << "api_key = ***";
        // The whole object under the secret name gives way to one mask, and the text after it goes
        // on unchanged.
        QTest::newRow("a nested secret object") << "{'secret': {'a': ['tok-123']}, 'b': 2" << "'secret': '***', 'b': 2";
        // The value has no closing quote, yet the mask is printed with one.
        QTest::newRow("cut off inside the value") << "{'x': 1, 'signature': 'tok-123" << "'signature': '***'";
    }
    void secretsMaskedInAnyText() {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        body.replace(u'\'', u'"');
        // A body that is not JSON is printed as one JSON string, so each of its quotes appears
        // with a backslash: 'n' in the table is looked for as \"n\".
        expected.replace(QStringLiteral("'"), QStringLiteral("\\\""));
        ApiLogger::setEnabled(true);
        blocks.clear();
        ApiLogger::logResponse(body, "GET", 200, "https://x");
        QCOMPARE(blocks.size(), 1);
        // Switched off before the checks below, because a failed check returns from the function
        // and would leave logging on. This adds a line to blocks, which is why the checks read
        // first() and not last().
        ApiLogger::setEnabled(false);
        QVERIFY2(!blocks.first().contains(QLatin1String("tok-123")), qPrintable(blocks.first()));
        QVERIFY2(blocks.first().contains(expected), qPrintable(blocks.first()));
    }

    // Deep nesting multiplies the indentation and a large reply its own size; neither may
    // make the log (or the memory behind it) grow past a bound.
    void bodiesPrintBounded_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("isJson");
        // 20480 levels deep: expected as an excerpt of text, not as decoded JSON.
        QTest::newRow("40 KB nested too deep") << QString(20 * 1024, u'[') + QString(20 * 1024, u']') << false;
        QString deepButAllowed = QStringLiteral("[");
        // 160 groups of 501 characters each, about 80 KB, nested 251 deep with the outer array. At
        // two spaces a level, one group would need about 125000 characters of indentation and all
        // of them about 20 million, so the short input alone does not keep the output small.
        for (int i = 0; i < 160; ++i) deepButAllowed += QString(250, u'[') + QString(250, u']') + u',';
        deepButAllowed += QStringLiteral("0]");
        QTest::newRow("80 KB nested within the limit") << deepButAllowed << true;
        QString large = QStringLiteral("{\"items\": [");
        // About 34 characters for each of 100000 items. The text is valid JSON but is still
        // expected as an excerpt, and its tokens must be masked there too.
        for (int i = 0; i < 100000; ++i) large += QStringLiteral("{\"id\": %1, \"token\": \"tok-123\"},").arg(i);
        large += QStringLiteral("0]}");
        QTest::newRow("3 MB of JSON") << large << false;
    }
    void bodiesPrintBounded() {
        QFETCH(QString, body);
        QFETCH(bool, isJson);
        ApiLogger::setEnabled(true);
        blocks.clear();
        ApiLogger::logResponse(body, "GET", 200, "https://x");
        QCOMPARE(blocks.size(), 1);
        ApiLogger::setEnabled(false);
        // The extra 200 leaves room for the lines printed around the body.
        QVERIFY(blocks.first().size() < ApiLogger::maxExcerptCharacters + 200);
        QVERIFY(!blocks.first().contains(QLatin1String("tok-123")));
        // An excerpt of text is printed as one JSON string; decoded JSON is printed as JSON.
        QCOMPARE(blocks.first().contains(QLatin1String("body: \"")), !isJson);
    }

    // The underscore keeps the name apart from the member blocks.
    void blocks_() {
        ApiLogger::setEnabled(true);
        blocks.clear();
        ApiLogger::logRequest("GET", "https://x/a?b=1", {{"Accept", "application/json"}});
        QCOMPARE(blocks.last(), QStringLiteral("[API REQUEST]\nmethod: GET\nurl: https://x/a?b=1\nheaders: {\n  \"Accept\": "
                                               "\"application/json\"\n}\nbody: null\n"));
        ApiLogger::logResponse("<html>", "GET", 500, "https://x");
        QCOMPARE(blocks.last(), QStringLiteral("[API RESPONSE]\nmethod: GET\nurl: https://x\nstatus: 500\nbody: \"<html>\"\n"));
        // An empty reply prints as an empty string, while a request without a body prints null.
        ApiLogger::logResponse("", "GET", 204, "https://x");
        QVERIFY(blocks.last().endsWith(QLatin1String("body: \"\"\n")));
        ApiLogger::logError("boom", "POST", "", "https://x");
        QCOMPARE(blocks.last(), QStringLiteral("[API ERROR]\nmethod: POST\nurl: https://x\nerror: boom\nstack: \n"));
        // Event data goes through the same masking as bodies.
        ApiLogger::logEvent("auth:signin:start", Json({{"username_email", "a"}, {"password", "p"}}));
        QCOMPARE(blocks.last(), QStringLiteral("[APP DEBUG]\nlabel: auth:signin:start\ndata: {\n  \"username_email\": \"a\",\n"
                                               "  \"password\": \"***\"\n}\n"));
        ApiLogger::setEnabled(false);
    }
};

QTEST_GUILESS_MAIN(TestApiLogger)
#include "tst_api_logger.moc"
