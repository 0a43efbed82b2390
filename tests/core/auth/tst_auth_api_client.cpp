/*
 * Drives the real API client and HTTP client against an in-process loopback server, so a call
 * passes through encoding, transport and decoding before its outcome is checked. A test arms a
 * fault under an endpoint key or keeps the server's normal answer, waits on the task, then looks
 * at the returned value, the kind of failure or the request the server recorded. Faults have to be
 * set before the call they should affect. The captured log blocks are shared by the whole test
 * object and are cleared before they are read.
 */
#include "core/auth/auth_api_client.h"
#include "core/auth/auth_exception.h"
#include "core/json_type_error.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "core/network/transport_exception.h"
#include "support/await_task.h"
#include "support/loopback_server.h"

#include <QTest>

class TestAuthApiClient : public QObject {
    Q_OBJECT
    QStringList logBlocks;

private Q_SLOTS:
    void initTestCase() { ApiLogger::setSink([this](const QString& b) { logBlocks << b; }); }

    // The envelope rule, played through a real HTTP round trip.
    void envelope_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");  // empty: accepted
        // The fragment has no outer braces, so a row can splice it in after its own status field
        // to form one complete object.
        const QByteArray session = R"("data": {"token": "t", "user": {"user_id": 1}, "auth_state": {}})";
        QTest::newRow("success in capitals") << 200 << (R"({"status": "SUCCESS", )" + session + "}") << "";
        QTest::newRow("status 299") << 299 << (R"({"status": "Success", )" + session + "}") << "";
        // A JSON true is not the text "success", so the reply is refused even at HTTP 200; with no
        // message in it, the fallback sentence is used.
        QTest::newRow("status true") << 200 << QByteArray(R"({"status": true})") << "Authentication request failed.";
        // The HTTP code outweighs the envelope: "success" in the body does not rescue a 401, and
        // the body's message becomes the error.
        QTest::newRow("401 success") << 401 << QByteArray(R"({"status": "success", "message": "Nope"})") << "Nope";
        // Together with the 299 row this pins the upper edge of the accepted range: the same kind
        // of body passes at 299 and fails at 300.
        QTest::newRow("300") << 300 << (R"({"status": "success", )" + session + "}") << "Authentication request failed.";
        QTest::newRow("500 html") << 500 << QByteArray("<html>oops</html>") << "The server returned an invalid response.";
        QTest::newRow("204 empty") << 204 << QByteArray() << "The server returned an invalid response.";
        QTest::newRow("numeric message") << 400 << QByteArray(R"({"status": "error", "message": 42})") << "42";
        QTest::newRow("empty message") << 400 << QByteArray(R"({"status": "error", "message": ""})")
                                       << "Authentication request failed.";
        // A single blank is not empty, so it is shown as it came, while the empty message above
        // gives way to the fallback.
        QTest::newRow("blank message kept") << 400 << QByteArray(R"({"status": "error", "message": " "})") << " ";
    }
    void envelope() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        LoopbackServer server;
        server->setFault("authTwoFactorVerify", DevServerFault::httpStatus(status, body.isEmpty() ? " " : body));
        if (body.isEmpty()) {
            // An empty body needs its own fault shape, set under the same key before the request
            // goes out.
            DevServerFault empty = DevServerFault::wrongShape(DevServerFault::Shape::Empty);
            server->setFault("authTwoFactorVerify", empty);
        }
        ApiHttpClient http;
        AuthApiClient client(&http);
        auto outcome = awaitTask(client.verifyTwoFactor(QStringLiteral("1"), QStringLiteral("2")));
        QVERIFY(outcome.finished);
        if (error.isEmpty()) {
            QVERIFY(outcome.succeeded());
            QCOMPARE(outcome.value->token, QStringLiteral("t"));
        } else {
            auto failure = outcome.failureAs<AuthException>();
            // QVERIFY returns from the test when it fails, so the message is read only from an
            // exception of the expected type.
            QVERIFY(failure);
            QCOMPARE(failure->message(), error);
        }
    }

    void requestShapes() {
        LoopbackServer server;
        ApiHttpClient http;
        AuthApiClient client(&http);
        auto signIn = awaitTask(client.signIn(QStringLiteral("omar"), QStringLiteral("velmor-demo")));
        QVERIFY(signIn.succeeded());
        QVERIFY(signIn.value->pendingTwoFactor());
        const DevServerRequest request = server->requestsFor("authSignIn").back();
        // Comparing the dumped text pins the order of the keys along with their values.
        QCOMPARE(QString::fromStdString(LoopbackServer::bodyOf(request).dump()),
                 QStringLiteral(R"({"username_email":"omar","password":"velmor-demo","device_type":"D",)"
                                R"("device_os_version":"macOS","device_name":"Velmor Messenger Desktop"})"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(request.header("x-auth-token").isEmpty());

        // A token issued directly by the server lets the signed-in calls be tested without a
        // sign-in first.
        const QString token = server->issueToken(QStringLiteral("maya"));
        auto state = awaitTask(client.fetchAuthState(token));
        QVERIFY(state.succeeded());
        QCOMPARE(state.value->token, token);
        const DevServerRequest get = server->requestsFor("authState").back();
        QCOMPARE(get.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(QString::fromLatin1(get.header("x-auth-token")), token);
        // The JSON content type is sent with this request too, although it has no body.
        QVERIFY(get.body.isEmpty());

        // Only completion is asked for here, since the recorded request is what matters and not
        // the server's verdict on it.
        QVERIFY(awaitTask(client.revokeConnectedAccount(token)).finished);
        // A call without parameters still sends an empty object, not an empty body.
        QCOMPARE(server->requestsFor("userConnectedAccountsRevoke").back().body, QByteArray("{}"));
        QVERIFY(awaitTask(client.removeConnectedAccount(QStringLiteral("77"), token)).finished);
        const Json removal = LoopbackServer::bodyOf(server->requestsFor("userConnectedAccountsRemove").back());
        // The one id passed in goes out under both keys, and as text: "77", not 77.
        QVERIFY(removal["user_id"] == Json("77"));
        QVERIFY(removal["account_id"] == Json("77"));
    }

    void twoFactorFlagMustBeTrue() {
        LoopbackServer server;
        // The flag here is the text "true". Only a JSON true would ask for a second step, so the
        // reply is read as a full session.
        server->setFault("authSignIn", DevServerFault::httpStatus(200, R"({"status": "success", "data": {"2FA": "true",
            "token": "t", "user": {}, "auth_state": {}}})"));
        ApiHttpClient http;
        AuthApiClient client(&http);
        auto outcome = awaitTask(client.signIn(QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(outcome.succeeded());
        QVERIFY(outcome.value->session());
    }

    void failuresAreLoggedAndPassedOn() {
        LoopbackServer server;
        server->setFault("authSignIn", DevServerFault::drop(5));
        ApiHttpClient http;
        AuthApiClient client(&http);
        ApiLogger::setEnabled(true);
        // Earlier tests share this list, so it is emptied to leave only the blocks of the next
        // call.
        logBlocks.clear();
        auto dropped = awaitTask(client.signIn(QStringLiteral("a"), QStringLiteral("secret-pass")));
        QVERIFY(dropped.failureAs<TransportException>());
        QVERIFY(logBlocks.join(QString()).contains(QLatin1String("[API ERROR]")));
        // The failed request is logged, but the password it carried must not show up in any block.
        QVERIFY(!logBlocks.join(QString()).contains(QLatin1String("secret-pass")));

        // The envelope is accepted and only then does "data" prove to be text, so a type error
        // comes out and not an AuthException.
        server->setFault("authSignIn", DevServerFault::httpStatus(200, R"({"status": "success", "data": "x"})"));
        auto wrongShape = awaitTask(client.signIn(QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(wrongShape.failureAs<JsonTypeError>());

        // Here "data" is an object but holds no session, which has a sentence of its own instead
        // of a type error.
        server->setFault("userConnectedAccountsSwitch", DevServerFault::httpStatus(200, R"({"status": "success", "data": {}})"));
        auto noSession = awaitTask(client.switchConnectedAccount(QStringLiteral("2"), server->issueToken(QStringLiteral("maya"))));
        QCOMPARE(noSession.failureAs<AuthException>()->message(), QStringLiteral("The switched account session was not returned."));
        ApiLogger::setEnabled(false);
    }

    void timeoutIsATransportFailure() {
        LoopbackServer server;
        server->setFault("authSignIn", DevServerFault::delay(3000));
        ApiHttpClient http;
        // Both limits of 200 lie far below the server's delay of 3000, so the client gives up
        // before an answer can arrive.
        http.setTimeoutsForTesting(200, 200);
        AuthApiClient client(&http);
        auto outcome = awaitTask(client.signIn(QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(outcome.failureAs<TransportException>());
    }
};

QTEST_GUILESS_MAIN(TestAuthApiClient)
#include "tst_auth_api_client.moc"
