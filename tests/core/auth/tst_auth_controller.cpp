/*
 * Runs the auth controller over a loopback server and in-memory stores, and checks that its
 * status, error message and session agree with what is left in those stores. A test builds a fresh
 * rig, may break the server or a store through faults and fail flags, awaits one operation and
 * then compares both sides. Operations report ordinary failure through a false or empty result and
 * an error message, while the task itself still succeeds. The token lives in the credential store
 * and the rest of the session in the preferences, so many checks look at both.
 */
#include "core/auth/auth_api_client.h"
#include "core/auth/auth_controller.h"
#include "core/auth/auth_storage.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "support/await_task.h"
#include "support/loopback_server.h"
#include "support/memory_credential_store.h"
#include "support/memory_preferences_store.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Shared by the demo accounts used below and by the accounts the sign-up test tries to create.
const QString password = QStringLiteral("velmor-demo");

// One controller over the loopback server, in-memory stores and a change counter.
struct Rig {
    // Members are built in this order and destroyed in reverse. Each later one is given earlier
    // ones by pointer or reference, as the client is given http and the controller is given client
    // and storage, so moving a line up would hand out an object that does not exist yet.
    LoopbackServer server;
    ApiHttpClient http;
    AuthApiClient client{&http};
    MemoryPreferencesStore preferences;
    MemoryCredentialStore credentials;
    AuthStorage storage{preferences, credentials};
    AuthController controller{client, storage};
    QSignalSpy changes{&controller, &AuthController::changed};

    // Writes straight into the maps behind the stores, so a saved session can be planted without a
    // sign-in. The record holds no token, just as the controller saves it, and the token goes in
    // separately.
    void storeSession(const QString& token) {
        preferences.values.insert(QStringLiteral("auth_session"),
                                  QStringLiteral(R"({"user": {"user_id": "1", "user_name": "maya"}, "auth_state": {}})"));
        credentials.values.insert(QStringLiteral("auth_token"), token);
    }
};

}  // namespace

class TestAuthController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Log output is thrown away here, as no test in this class looks at it.
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    void signInSavesThenAuthenticates() {
        Rig rig;
        QVERIFY(rig.server.isListening());
        auto outcome = awaitTask(rig.controller.signIn(QStringLiteral("maya"), password));
        // Two separate questions: succeeded() says the task ended without an exception, and the
        // value says whether the member was signed in.
        QVERIFY(outcome.succeeded());
        QVERIFY(*outcome.value);
        QCOMPARE(rig.controller.status(), AuthStatus::authenticated);
        const QString token = rig.controller.token();
        QVERIFY(!token.isEmpty());
        QCOMPARE(rig.credentials.values.value(QStringLiteral("auth_token")), token);
        // The preferences record must not contain the token anywhere in its text, since the token
        // belongs in the credential store alone.
        QVERIFY(!rig.preferences.values.value(QStringLiteral("auth_session")).contains(token));
        QCOMPARE(rig.changes.count(), 2);  // signingIn, then authenticated

        // A second controller over the same stores restores the session.
        AuthController restored(rig.client, rig.storage);
        QVERIFY(awaitTask(restored.restoreSession()).succeeded());
        QCOMPARE(restored.status(), AuthStatus::authenticated);
        QCOMPARE(restored.token(), token);
        QCOMPARE(restored.session()->user.userName, QStringLiteral("maya"));
    }

    void signInFailures_data() {
        QTest::addColumn<int>("faultKind");  // -1: none (wrong password)
        QTest::addColumn<QString>("expected");
        // The server's own sentence is shown for a refusal, while transport and decoding failures
        // share one general sentence.
        QTest::newRow("rejected") << -1 << "The username/email or password you entered is incorrect.";
        QTest::newRow("dropped") << int(DevServerFault::Kind::Drop) << "Unable to complete sign in right now.";
        QTest::newRow("data is text") << int(DevServerFault::Kind::WrongShape) << "Unable to complete sign in right now.";
    }
    void signInFailures() {
        QFETCH(int, faultKind);
        QFETCH(QString, expected);
        Rig rig;
        // With -1 neither condition holds, so the server answers normally and the wrong password
        // below causes the refusal.
        if (faultKind == int(DevServerFault::Kind::Drop)) rig.server->setFault("authSignIn", DevServerFault::drop(5));
        if (faultKind == int(DevServerFault::Kind::WrongShape))
            rig.server->setFault("authSignIn", DevServerFault::wrongShape(DevServerFault::Shape::DataText));
        const QString pass = faultKind == -1 ? QStringLiteral("wrong") : password;
        auto outcome = awaitTask(rig.controller.signIn(QStringLiteral("maya"), pass));
        // The controller turns the failure into false and a message, so even a dropped connection
        // does not reach the caller as an exception.
        QVERIFY(outcome.succeeded());
        QVERIFY(!*outcome.value);
        QCOMPARE(rig.controller.status(), AuthStatus::signedOut);
        // Comparing the optionals also fails cleanly when no message was set, without reading an
        // empty one.
        QCOMPARE(rig.controller.errorMessage(), std::optional<QString>(expected));
        QVERIFY(!rig.controller.session());
    }

    void failedSaveLeavesSignedOut() {
        Rig rig;
        // The server accepts this sign-in and only the token save fails. The session must not stay
        // in memory either, or the member would appear signed in until the next start.
        rig.credentials.failWrites = true;
        auto outcome = awaitTask(rig.controller.signIn(QStringLiteral("maya"), password));
        QVERIFY(!*outcome.value);
        QCOMPARE(rig.controller.status(), AuthStatus::signedOut);
        QVERIFY(!rig.controller.session());
        QCOMPARE(*rig.controller.errorMessage(), QStringLiteral("Unable to complete sign in right now."));
    }

    // The token and the record are saved together or not at all.
    void failedRecordSaveLeavesNoToken() {
        Rig rig;
        // Now the credential store works and the record cannot be written, so a token that was
        // already saved has to be taken out again.
        rig.preferences.failWrites = true;
        auto outcome = awaitTask(rig.controller.signIn(QStringLiteral("maya"), password));
        QVERIFY(!*outcome.value);
        QCOMPARE(*rig.controller.errorMessage(), QStringLiteral("Unable to complete sign in right now."));
        QVERIFY(!rig.credentials.values.contains(QStringLiteral("auth_token")));
        QVERIFY(!rig.preferences.values.contains(QStringLiteral("auth_session")));

        // Over a saved session, a failed save puts the earlier token back.
        rig.preferences.failWrites = false;
        QVERIFY(*awaitTask(rig.controller.signIn(QStringLiteral("maya"), password)).value);
        const QString token = rig.controller.token();
        // Token and record are noted before the second attempt, so the checks below can tell an
        // untouched pair from a half-replaced one.
        const QString record = rig.preferences.values.value(QStringLiteral("auth_session"));
        rig.preferences.failWrites = true;
        QVERIFY(!*awaitTask(rig.controller.signIn(QStringLiteral("maya"), password)).value);
        QCOMPARE(rig.credentials.values.value(QStringLiteral("auth_token")), token);
        QCOMPARE(rig.preferences.values.value(QStringLiteral("auth_session")), record);
    }

    void twoFactor() {
        Rig rig;
        auto first = awaitTask(rig.controller.signIn(QStringLiteral("omar"), password));
        // False does not mean failure here: no error is set, and the status tells the caller that
        // a code is needed.
        QVERIFY(!*first.value);
        QCOMPARE(rig.controller.status(), AuthStatus::requiresTwoFactor);
        QVERIFY(rig.controller.pendingTwoFactor());
        QVERIFY(!rig.controller.errorMessage());

        auto wrong = awaitTask(rig.controller.verifyTwoFactor(QStringLiteral("000000")));
        QVERIFY(!*wrong.value);
        QCOMPARE(rig.controller.status(), AuthStatus::requiresTwoFactor);
        // A wrong code keeps the pending step, so another code can be entered without repeating
        // the password.
        QVERIFY(rig.controller.pendingTwoFactor());
        QCOMPARE(*rig.controller.errorMessage(), QStringLiteral("The verification code is incorrect."));

        // A failed save keeps the pending step so the member can try again.
        rig.credentials.failWrites = true;
        // The code is right this time, so the server accepts it and the failure comes from saving
        // the token.
        auto unsaved = awaitTask(rig.controller.verifyTwoFactor(rig.server->twoFactorCode()));
        QVERIFY(!*unsaved.value);
        QCOMPARE(rig.controller.status(), AuthStatus::requiresTwoFactor);
        QVERIFY(rig.controller.pendingTwoFactor());
        rig.credentials.failWrites = false;

        // The server spent that challenge; a new sign-in asks again.
        QVERIFY(!*awaitTask(rig.controller.signIn(QStringLiteral("omar"), password)).value);
        // This code answers the challenge of the sign-in just above, and with writes working again
        // the pending step is cleared.
        auto right = awaitTask(rig.controller.verifyTwoFactor(rig.server->twoFactorCode()));
        QVERIFY(*right.value);
        QCOMPARE(rig.controller.status(), AuthStatus::authenticated);
        QVERIFY(!rig.controller.pendingTwoFactor());
    }

    void verifyWithoutPendingDoesNothing() {
        Rig rig;
        auto outcome = awaitTask(rig.controller.verifyTwoFactor(QStringLiteral("1")));
        QVERIFY(!*outcome.value);
        // Without a pending step the call ends before any state changes, so listeners are not
        // notified even once.
        QCOMPARE(rig.changes.count(), 0);
    }

    void signUp() {
        Rig rig;
        // The name belongs to an existing account, so the server refuses. The blanks around the
        // phone number are there to be trimmed: "  +1 555 " has to arrive as "+1 555", with the
        // inner blank kept.
        auto taken = awaitTask(rig.controller.signUp(QStringLiteral("maya"), QStringLiteral("new@example.test"),
                                                     QStringLiteral("M"), QStringLiteral("K"), password,
                                                     QStringLiteral("1"), QStringLiteral("  +1 555 ")));
        QVERIFY(!*taken.value);
        QCOMPARE(rig.controller.status(), AuthStatus::signedOut);
        QVERIFY(rig.controller.errorMessage()->contains(QLatin1String("already taken")));
        // The server records refused requests as well, so the body can be checked after the failed
        // attempt.
        const Json body = LoopbackServer::bodyOf(rig.server->requestsFor("authSignUp").back());
        QVERIFY(body["phone"] == Json("+1 555"));
        // None of the arguments above carries this consent; it is added on the way to the server.
        QVERIFY(body["privacy_agree"] == Json(true));

        // An empty phone is allowed, and a successful sign-up signs the member in at once.
        auto created = awaitTask(rig.controller.signUp(QStringLiteral("newbie"), QStringLiteral("newbie@example.test"),
                                                       QStringLiteral("New"), QStringLiteral("Bie"), password,
                                                       QStringLiteral("1"), QString()));
        QVERIFY(*created.value);
        QCOMPARE(rig.controller.status(), AuthStatus::authenticated);
    }

    void restore_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // Says whether the saved record should survive the attempt, and in the rows with a usable
        // token whether the token should too.
        QTest::addColumn<bool>("storedAfter");
        QTest::newRow("nothing stored") << "none" << int(AuthStatus::signedOut) << "" << false;
        // Half a session counts as none: the member is signed out without a message, and the
        // record is left in place.
        QTest::newRow("record without token") << "no-token" << int(AuthStatus::signedOut) << "" << true;
        QTest::newRow("unreadable record") << "garbage" << int(AuthStatus::signedOut) << "" << true;
        // This row sets no fault. The planted "stale-token" did not come from the server, which
        // refuses it by itself, and that removes both stored parts.
        QTest::newRow("rejected token") << "rejected" << int(AuthStatus::signedOut)
                                        << "Your session has expired. Please sign in again." << false;
        QTest::newRow("no network") << "dropped" << int(AuthStatus::signedOut) << "Unable to restore the saved session."
                                    << true;
        // Only the server refusing the token ends the saved session.
        QTest::newRow("502 HTML page") << "bad-gateway" << int(AuthStatus::signedOut)
                                       << "Unable to restore the saved session." << true;
        QTest::newRow("500 error envelope") << "server-error" << int(AuthStatus::signedOut)
                                            << "Unable to restore the saved session." << true;
        QTest::newRow("unreadable 200 body") << "not-json" << int(AuthStatus::signedOut)
                                             << "Unable to restore the saved session." << true;
        // A 403 ends the saved session and shows the message from the envelope, whereas the 500
        // row above keeps the session and shows the general sentence.
        QTest::newRow("403 error envelope") << "forbidden" << int(AuthStatus::signedOut) << "Injected failure." << false;
        QTest::newRow("credential store fails") << "store-fails" << int(AuthStatus::signedOut)
                                                << "Unable to restore the saved session." << true;
    }
    void restore() {
        QFETCH(QString, situation);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(bool, storedAfter);
        Rig rig;
        // A complete session is planted first and the lines below then damage one part of it or of
        // the server, so each situation differs from a good restore in its own point besides the
        // stale token.
        if (situation != QLatin1String("none")) rig.storeSession(QStringLiteral("stale-token"));
        if (situation == QLatin1String("no-token")) rig.credentials.values.clear();
        // Overwrites the planted record with text that is not valid JSON; the token stays as it
        // was.
        if (situation == QLatin1String("garbage")) rig.preferences.values.insert(QStringLiteral("auth_session"), QStringLiteral("{oops"));
        if (situation == QLatin1String("dropped")) rig.server->setFault("authState", DevServerFault::drop(5));
        if (situation == QLatin1String("store-fails")) rig.credentials.failReads = true;
        if (situation == QLatin1String("bad-gateway")) {
            DevServerFault fault = DevServerFault::httpStatus(502, "<html><body><h1>502 Bad Gateway</h1></body></html>");
            // The content type is changed to match the HTML body, as a gateway's error page would
            // be sent.
            fault.contentType = "text/html";
            rig.server->setFault("authState", fault);
        }
        if (situation == QLatin1String("server-error")) rig.server->setFault("authState", DevServerFault::httpStatus(500));
        if (situation == QLatin1String("not-json"))
            rig.server->setFault("authState", DevServerFault::wrongShape(DevServerFault::Shape::NonJson));
        if (situation == QLatin1String("forbidden")) rig.server->setFault("authState", DevServerFault::httpStatus(403));

        // Restoring does not throw in any of these situations, not even when the credential store
        // fails to read.
        QVERIFY(awaitTask(rig.controller.restoreSession()).succeeded());
        QCOMPARE(int(rig.controller.status()), status);
        // A missing message reads as an empty string here, so rows with "" expect that no message
        // is set.
        QCOMPARE(rig.controller.errorMessage().value_or(QString()), error);
        QCOMPARE(rig.preferences.values.contains(QStringLiteral("auth_session")), storedAfter);
        // In the "no-token" row storedAfter is true for the record although the token was never
        // there, so the token is compared only where one was planted.
        if (situation != QLatin1String("none") && situation != QLatin1String("no-token"))
            QCOMPARE(rig.credentials.values.contains(QStringLiteral("auth_token")), storedAfter);
        // Even a restore that finds nothing notifies at least twice, so listeners see more than
        // the final state.
        QVERIFY(rig.changes.count() >= 2);
    }

    void signOutClearsEvenWhenAStoreFails() {
        Rig rig;
        QVERIFY(*awaitTask(rig.controller.signIn(QStringLiteral("maya"), password)).value);
        // Only the credential store refuses to remove. The record in the preferences must still
        // go, and the controller must end up signed out without passing the failure on.
        rig.credentials.failRemoves = true;
        QVERIFY(awaitTask(rig.controller.signOut()).succeeded());
        QCOMPARE(rig.controller.status(), AuthStatus::signedOut);
        QVERIFY(!rig.controller.session());
        QVERIFY(!rig.preferences.values.contains(QStringLiteral("auth_session")));
    }

    // An accepted reply without a "data" object is no empty list: the operation's sentence shows.
    void acceptedReplyWithoutData_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QByteArray nullData = "{\"status\": \"success\", \"data\": null}";
        const QByteArray noData = "{\"status\": \"success\"}";
        QTest::newRow("list, data null") << "list" << nullData << "Unable to load connected accounts.";
        QTest::newRow("list, no data") << "list" << noData << "Unable to load connected accounts.";
        QTest::newRow("revoke, data null") << "revoke" << nullData << "Unable to revoke this account connection.";
        QTest::newRow("switch, data null") << "switch" << nullData << "Unable to switch to this account.";
        QTest::newRow("switch, no data") << "switch" << noData << "Unable to switch to this account.";
    }
    void acceptedReplyWithoutData() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Rig rig;
        QVERIFY(*awaitTask(rig.controller.signIn(QStringLiteral("maya"), password)).value);
        const QString key = operation == QLatin1String("list")     ? QStringLiteral("userConnectedAccounts")
                            : operation == QLatin1String("revoke") ? QStringLiteral("userConnectedAccountsRevoke")
                                                                   : QStringLiteral("userConnectedAccountsSwitch");
        // The fault sits under the operation's own key and is set after the sign-in, which
        // therefore gets the normal answer.
        rig.server->setFault(key, DevServerFault::httpStatus(200, body));
        if (operation == QLatin1String("switch")) {
            QVERIFY(!*awaitTask(rig.controller.switchConnectedAccount(QStringLiteral("2"))).value);
        } else {
            // Both calls return the same kind of task, which the conditional needs. Switching
            // yields a plain yes or no and so has a branch of its own.
            auto page = operation == QLatin1String("list") ? awaitTask(rig.controller.fetchConnectedAccounts())
                                                           : awaitTask(rig.controller.revokeConnectedAccount());
            QVERIFY(page.succeeded());
            // There are two layers: the outer value says the task delivered something, the inner
            // one whether there is a page. Here the first is present and the second is empty.
            QVERIFY(!*page.value);
        }
        QCOMPARE(rig.controller.errorMessage(), std::optional<QString>(error));
    }

    void connectedAccounts() {
        Rig rig;
        // Nobody is signed in yet, so the controller answers by itself; the empty request list
        // below proves that the server was not asked.
        auto missing = awaitTask(rig.controller.fetchConnectedAccounts());
        QVERIFY(!*missing.value);
        QCOMPARE(*rig.controller.errorMessage(), QStringLiteral("Missing session token. Please sign in again."));
        QVERIFY(rig.server->requestsFor("userConnectedAccounts").empty());

        QVERIFY(*awaitTask(rig.controller.signIn(QStringLiteral("maya"), password)).value);
        // The sign-in has already notified, so the count is taken now and compared with itself
        // after the fetch.
        const int before = rig.changes.count();
        auto page = awaitTask(rig.controller.fetchConnectedAccounts());
        QVERIFY(page.value && *page.value);
        QCOMPARE(rig.changes.count(), before);  // success notifies nobody

        // A switch whose session cannot be saved keeps the previous account.
        const QString token = rig.controller.token();
        // The loop keeps the last account that is switchable and not the current one. An empty id
        // means there was none, and the rest of the test is skipped.
        QString other;
        for (const ConnectedAccount& account : (*page.value)->items)
            if (!account.isCurrent && account.switchable) other = account.userId;
        if (other.isEmpty()) QSKIP("the demo data has no switchable account");
        // The server may hand over the other session, but the credential store refuses it. The
        // controller must then keep the token it had, so that memory and store still name the same
        // account.
        rig.credentials.failWrites = true;
        QVERIFY(!*awaitTask(rig.controller.switchConnectedAccount(other)).value);
        QCOMPARE(rig.controller.token(), token);
        QCOMPARE(*rig.controller.errorMessage(), QStringLiteral("Unable to switch to this account."));
        rig.credentials.failWrites = false;
        QVERIFY(*awaitTask(rig.controller.switchConnectedAccount(other)).value);
        // With writes working, the same switch gives a different token, and the store has to hold
        // that new one.
        QVERIFY(rig.controller.token() != token);
        QCOMPARE(rig.credentials.values.value(QStringLiteral("auth_token")), rig.controller.token());
    }
};

QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
