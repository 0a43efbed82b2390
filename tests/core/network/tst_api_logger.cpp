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
    void cleanup() { ApiLogger::setSink({}); }

    void switchLine() {
        ApiLogger::initialize();
        ApiLogger::setEnabled(false);
        QCOMPARE(blocks, QStringList({"[API LOGGER] DISABLED", "[API LOGGER] DISABLED"}));
        ApiLogger::setEnabled(true);
        QCOMPARE(blocks.last(), QStringLiteral("[API LOGGER] ENABLED"));
    }

    void offPrintsNothing() {
        ApiLogger::setEnabled(false);
        blocks.clear();
        ApiLogger::logRequest("POST", "https://x", {}, Json("{not json"));
        ApiLogger::logEvent("bootstrap:start");
        QVERIFY(blocks.isEmpty());
    }

    void headersMasked() {
        const ApiHeaders masked = ApiLogger::sanitizeHeaders({{"X-Auth-Token", "t"}, {"Authorization", "Bearer abc"},
                                                              {"x-api-key-extra", "v"}, {"x-timestamp", "1"},
                                                              {"x-signature", "s"}, {"x-api-key", "k"}});
        const ApiHeaders expected{{"X-Auth-Token", "***"}, {"Authorization", "Bearer ***"}, {"x-api-key-extra", "v"},
                                  {"x-timestamp", "1"},    {"x-signature", "***"},          {"x-api-key", "***"}};
        QCOMPARE(masked, expected);
    }

    void bodyMasked() {
        const Json body = Json::parse(R"({"two_factor_key": "1", "Password": "p", "auth_token": {"a": 1},
            "monkey": 3, "user_id": 5, "username_email": "a@b", "data": "{\"token\": \"t\", \"n\": 1}",
            "list": [{"secret": 1}, "plain"]})");
        const Json masked = ApiLogger::sanitizeBody(body);
        QCOMPARE(QString::fromStdString(masked.dump()),
                 QStringLiteral(R"({"two_factor_key":"***","Password":"***","auth_token":"***","monkey":"***",)"
                                R"("user_id":5,"username_email":"a@b","data":{"token":"***","n":1},)"
                                R"("list":[{"secret":"***"},"plain"]})"));
    }

    void blocks_() {
        ApiLogger::setEnabled(true);
        blocks.clear();
        ApiLogger::logRequest("GET", "https://x/a?b=1", {{"Accept", "application/json"}});
        QCOMPARE(blocks.last(), QStringLiteral("[API REQUEST]\nmethod: GET\nurl: https://x/a?b=1\nheaders: {\n  \"Accept\": "
                                               "\"application/json\"\n}\nbody: null\n"));
        ApiLogger::logResponse("<html>", "GET", 500, "https://x");
        QCOMPARE(blocks.last(), QStringLiteral("[API RESPONSE]\nmethod: GET\nurl: https://x\nstatus: 500\nbody: \"<html>\"\n"));
        ApiLogger::logResponse("", "GET", 204, "https://x");
        QVERIFY(blocks.last().endsWith(QLatin1String("body: \"\"\n")));
        ApiLogger::logError("boom", "POST", "", "https://x");
        QCOMPARE(blocks.last(), QStringLiteral("[API ERROR]\nmethod: POST\nurl: https://x\nerror: boom\nstack: \n"));
        ApiLogger::logEvent("auth:signin:start", Json({{"username_email", "a"}, {"password", "p"}}));
        QCOMPARE(blocks.last(), QStringLiteral("[APP DEBUG]\nlabel: auth:signin:start\ndata: {\n  \"username_email\": \"a\",\n"
                                               "  \"password\": \"***\"\n}\n"));
        ApiLogger::setEnabled(false);
    }
};

QTEST_GUILESS_MAIN(TestApiLogger)
#include "tst_api_logger.moc"
