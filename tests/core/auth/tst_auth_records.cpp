/*
 * Checks how auth records are read from JSON and written back, with no server or storage involved.
 * Literal JSON goes into the fromJson readers and the resulting fields are compared. The readers
 * differ in strictness: a session throws when a required object is missing or of the wrong type,
 * while connected accounts and their page fall back to defaults and skip what they cannot use.
 */
#include "core/auth/auth_session.h"
#include "core/auth/connected_accounts_page.h"
#include "core/json_type_error.h"

#include <QTest>

class TestAuthRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextStep_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("step");
        QTest::newRow("two_factor") << "two_factor" << int(AuthNextStep::twoFactor);
        // Only the exact text counts. A capital, another spelling or a leading blank gives unknown
        // instead of the nearest step.
        QTest::newRow("capital") << "Two_factor" << int(AuthNextStep::unknown);
        QTest::newRow("camel") << "twoFactor" << int(AuthNextStep::unknown);
        QTest::newRow("blank before") << " home" << int(AuthNextStep::unknown);
        QTest::newRow("getting_started") << "getting_started" << int(AuthNextStep::gettingStarted);
    }
    void nextStep() {
        QFETCH(QString, text);
        QFETCH(int, step);
        QCOMPARE(int(authNextStepFromValue(text)), step);
        // A missing value is treated like an unrecognised one.
        QCOMPARE(int(authNextStepFromValue(std::nullopt)), int(AuthNextStep::unknown));
    }

    void sessionReadAndStoredForm() {
        // The two next_step values differ on purpose: the session must take "getting_started" from
        // the top level, not "home" from auth_state. The numeric id 42 must come out as the text
        // "42", and the null email as no value.
        const Json json = Json::parse(R"({"token": "tok", "next_step": "getting_started",
            "user": {"user_id": 42, "user_name": "alice", "user_email": null},
            "auth_state": {"activated": "true", "approved": true, "started": 1, "next_step": "home"}})");
        const AuthSession session = AuthSession::fromJson(json);
        QCOMPARE(session.token, QStringLiteral("tok"));
        QCOMPARE(session.user.userId, QStringLiteral("42"));
        QVERIFY(!session.user.userEmail);
        QVERIFY(!session.authState.activated);  // only a JSON true counts here
        QVERIFY(session.authState.approved);
        QVERIFY(!session.authState.started);
        QCOMPARE(session.nextStep, AuthNextStep::gettingStarted);

        const Json stored = session.toJson();
        // The stored form leaves the token out, so it can be kept apart from the record.
        QVERIFY(!stored.contains("token"));
        QVERIFY(stored["next_step"] == Json("getting_started"));
        // A missing picture is written as an explicit null; the key is not dropped.
        QVERIFY(stored["user"]["user_picture"] == Json(nullptr));
        // The stored form has no token, yet it can be read again, so a missing token must not
        // throw.
        QCOMPARE(AuthSession::fromJson(stored).user, session.user);
        QCOMPARE(AuthSession::fromJson(stored).nextStep, AuthNextStep::gettingStarted);

        QCOMPARE(AuthUser::fromJson(Json::object()).userId, QString());
    }

    void sessionNeedsObjects() {
        // The first input lacks auth_state and the second has text where the user object belongs;
        // either one is enough to refuse the session.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, AuthSession::fromJson(Json::parse(R"({"user": {}})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, AuthSession::fromJson(Json::parse(R"({"user": "x", "auth_state": {}})")));
    }

    void connectedAccountFlags_data() {
        // The column holds JSON source text, so quotes matter: "1" with quotes inside is a JSON
        // string, and without them a number.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        // Blanks are trimmed and case is ignored, so " YES " counts as yes.
        QTest::newRow("yes with blanks") << R"(" YES ")" << true;
        QTest::newRow("one text") << R"("1")" << true;
        QTest::newRow("number") << "1" << true;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("no") << R"("no")" << false;
        QTest::newRow("on is not a flag here") << R"("on")" << false;
    }
    void connectedAccountFlags() {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        // The value is pasted in unquoted, giving for example {"is_current": 1} for the number
        // row.
        const Json json = Json::parse(("{\"is_current\": " + value + "}").toStdString());
        QCOMPARE(ConnectedAccount::fromJson(json).isCurrent, expected);
        QVERIFY(!ConnectedAccount::fromJson(Json::object()).isCurrent);
    }

    void connectedAccountNames() {
        // A display name of blanks counts as missing, and the first name is then preferred to the
        // user name: "Ann", not "ann1".
        ConnectedAccount a = ConnectedAccount::fromJson(Json::parse(R"({"display_name": "   ", "user_firstname": "Ann",
            "user_name": "ann1", "picture": "p.png"})"));
        QCOMPARE(a.displayName, QStringLiteral("Ann"));
        QCOMPARE(a.picture, QStringLiteral("p.png"));
        QCOMPARE(a.title(), QStringLiteral("Ann"));
        a = ConnectedAccount::fromJson(Json::parse(R"({"user_name": "ann1"})"));
        QCOMPARE(a.title(), QStringLiteral("ann1"));
        QCOMPARE(ConnectedAccount::fromJson(Json::object()).title(), QStringLiteral("Unknown user"));
    }

    void accountsPageItems() {
        // An object under "items" is not a list, so the page is empty and nothing is thrown.
        QCOMPARE(ConnectedAccountsPage::fromJson(Json::parse(R"({"items": {"a": 1}})")).items.size(), 0);
        QCOMPARE(ConnectedAccountsPage::fromJson(Json::object()).items.size(), 0);
        // The bare 3 is skipped and the object after it is kept, so one item remains. The text
        // "yes" counts as true here as well.
        const auto page = ConnectedAccountsPage::fromJson(Json::parse(R"({"items": [3, {"user_id": "9"}], "can_add_account": "yes"})"));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.items.first().userId, QStringLiteral("9"));
        QVERIFY(page.canAddAccount);
    }
};

QTEST_GUILESS_MAIN(TestAuthRecords)
#include "tst_auth_records.moc"
