// The loopback server checked on its own: signed requests, the envelope, accounts, fault injection
// and chat round trips, through QNetworkAccessManager with headers built here.

#include "dev_server.h"
#include "dev_server_store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <optional>

namespace {

// One finished exchange, copied out of the QNetworkReply before that is released. status stays 0
// when no HTTP answer arrived, because the absent attribute converts to 0. json is a discarded
// value when the body could not be parsed, so tests that provoke such bodies look at body and json
// apart.
struct Reply {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    Json json;

    // The const operator[] does not insert a missing key, so the answer must be an object with a
    // data member. The reference points into this Reply: it ends when the Reply is destroyed or
    // assigned again, which is why tests copy values they need after the next request.
    const Json& data() const { return json["data"]; }
};

// The optional members let a test leave out a single header, since a disengaged one is not sent.
// An empty token is left out too. The tests fill this by position, so the order of the members
// matters.
struct Headers {
    std::optional<QByteArray> apiKey;
    std::optional<QByteArray> timestamp;
    std::optional<QByteArray> signature;
    QString token;
};

// HMAC-SHA256 over the timestamp text, keyed with the secret and written as 64 lowercase hex
// digits. Method, address and body take no part. The bytes signed must be exactly those sent as
// the timestamp, so callers create the text once and use it for both.
QByteArray sign(const QByteArray& timestamp, const QString& secret) {
    return QMessageAuthenticationCode::hash(timestamp, secret.toUtf8(), QCryptographicHash::Sha256).toHex();
}

// Decimal seconds since the epoch; a negative shift lies in the past, so -301 is a little over
// five minutes ago.
QByteArray nowText(qint64 shift = 0) { return QByteArray::number(QDateTime::currentSecsSinceEpoch() + shift); }

}  // namespace

// Each test talks to a fresh DevServer over real HTTP and also reaches into the same object to
// issue tokens, inject faults or act as another member. get, post and del add signed headers and
// go through send, which blocks until the answer is there, so a test reads as a plain sequence.
// The expected ids, names and counts come from the server's embedded seed: maya is user 1, lena is
// 3, and conversation 101 is theirs.
class TstDevServer : public QObject {
    Q_OBJECT

private:
    // Replaced before each test, so url() and signedHeaders() read address, key and secret from it
    // on each call and do not keep them.
    std::unique_ptr<DevServer> server;
    // Outlives the servers, so its pooled connections have to be cleared whenever they may lead to
    // a server or a connection that is gone.
    QNetworkAccessManager nam;

    QString url(const QString& key, const QString& suffix = {}) const { return server->endpointUrl(key) + suffix; }

    // Signs the current time on each call, so a long test does not run out of the accepted time
    // window.
    Headers signedHeaders(const QString& token = {}) const {
        const QByteArray timestamp = nowText();
        return Headers{server->apiKey().toUtf8(), timestamp, sign(timestamp, server->signingSecret()), token};
    }

    // Sends one request and blocks until it has finished. With a multipart the call is a POST, and
    // method, body and contentType are ignored. The multipart must come from the heap: it becomes
    // a child of the reply and is deleted with it, so callers must not use it afterwards.
    Reply send(const QByteArray& method, const QString& address, const Headers& headers, const QByteArray& body = {},
               const QByteArray& contentType = "application/json", QHttpMultiPart* multipart = nullptr) {
        QNetworkRequest request{QUrl(address)};
        request.setRawHeader("Accept", "application/json");
        if (headers.apiKey) request.setRawHeader("x-api-key", *headers.apiKey);
        if (headers.timestamp) request.setRawHeader("x-timestamp", *headers.timestamp);
        if (headers.signature) request.setRawHeader("x-signature", *headers.signature);
        if (!headers.token.isEmpty()) request.setRawHeader("x-auth-token", headers.token.toUtf8());
        QNetworkReply* reply = nullptr;
        if (multipart) {
            reply = nam.post(request, multipart);
            // The upload reads from the multipart until the request is done, so it has to live
            // exactly as long as the reply.
            multipart->setParent(reply);
        } else {
            // Without a body there is no content type either, as for a GET.
            if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
            reply = nam.sendCustomRequest(request, method, body);
        }
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // The reply may have finished before the spy was connected, and then no signal would
        // follow; hence the check before the wait. The wait runs the event loop, which lets the
        // request go out and the answer come in. After ten seconds a warning is printed and
        // whatever is there is returned: status 0 with no error set, which differs from a dropped
        // connection, where error is set.
        if (!reply->isFinished() && !finished.wait(10000)) qWarning() << "no reply from" << address;
        Reply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.error = reply->error();
        out.body = reply->readAll();
        out.json = DevJson::parse(out.body);
        // Deletion is left to the event loop; everything the caller needs has been copied by now.
        reply->deleteLater();
        return out;
    }

    // The suffix extends the path and so goes before the question mark. The query is used as
    // given, so a caller that needs special characters encodes them itself.
    Reply get(const QString& key, const QString& token, const QString& query = {}, const QString& suffix = {}) {
        return send("GET", url(key, suffix) + (query.isEmpty() ? QString() : QLatin1Char('?') + query), signedHeaders(token));
    }
    // An empty object is still sent as a two-character body, so these requests carry the JSON
    // content type even without fields.
    Reply post(const QString& key, const Json& body, const QString& token = {}, const QString& suffix = {}) {
        return send("POST", url(key, suffix), signedHeaders(token), DevJson::dump(body));
    }
    Reply del(const QString& key, const QString& token, const QString& suffix) {
        return send("DELETE", url(key, suffix), signedHeaders(token));
    }

    // Signs in over HTTP and returns the token, which the caller checks for being empty. It
    // overloads the test slot of the same name; as it is not a slot, Qt Test does not run it.
    QString signIn(const QString& login, const QString& password = QStringLiteral("velmor-demo")) {
        const Reply reply = post("authSignIn", Json{{"username_email", DevJson::u8(login)}, {"password", DevJson::u8(password)}});
        return DevJson::text(reply.data(), "token");
    }

    // The shape shared by good and bad answers: status, message and data are present, status
    // follows the HTTP code (2xx means success), and an error has null data and a message to show.
    // A failed check here returns from this helper and not from the calling test, which goes on
    // but is already marked as failed.
    static void verifyEnvelope(const Reply& reply) {
        QVERIFY2(reply.json.is_object(), reply.body.constData());
        QVERIFY(reply.json.contains("status"));
        QVERIFY(reply.json.contains("message"));
        QVERIFY(reply.json.contains("data"));
        const bool success = reply.status >= 200 && reply.status < 300;
        QCOMPARE(DevJson::text(reply.json, "status"), success ? QStringLiteral("success") : QStringLiteral("error"));
        if (!success) {
            QVERIFY(reply.json["data"].is_null());
            QVERIFY(!DevJson::text(reply.json, "message").isEmpty());
        }
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so changes made
    // by one row do not reach the next. Port 0 lets the system choose a free port, which keeps
    // parallel runs apart.
    void init() {
        server = std::make_unique<DevServer>();
        QVERIFY2(server->seedError().isEmpty(), qPrintable(server->seedError()));
        QVERIFY(server->listen(0));
        // Connections left from the previous server must not be reused, which could happen if the
        // system hands out the same port again.
        nam.clearConnectionCache();
    }
    void cleanup() { server.reset(); }

    // Each row spoils one thing in otherwise good headers. Missing, malformed or out-of-window
    // values answer 401, while a signature that does not match answers 403. An empty message means
    // that the text is not compared.
    void signedHeadersAreChecked_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("good") << "" << 200 << "";
        QTest::newRow("missing api key") << "no-key" << 401 << "Missing API key.";
        QTest::newRow("wrong api key") << "bad-key" << 401 << "Invalid API key.";
        QTest::newRow("missing timestamp") << "no-timestamp" << 401 << "Missing request timestamp.";
        QTest::newRow("timestamp not decimal") << "text-timestamp" << 401 << "Invalid request timestamp.";
        QTest::newRow("stale timestamp") << "stale" << 401 << "";
        QTest::newRow("timestamp from the future") << "future" << 401 << "";
        QTest::newRow("missing signature") << "no-signature" << 401 << "Missing request signature.";
        QTest::newRow("bad signature") << "bad-signature" << 403 << "Invalid request signature.";
        QTest::newRow("signature of another second") << "other-second" << 403 << "Invalid request signature.";
        QTest::newRow("uppercase signature") << "uppercase" << 403 << "Invalid request signature.";
    }
    void signedHeadersAreChecked() {
        QFETCH(QString, change);
        QFETCH(int, status);
        QFETCH(QString, message);
        Headers h = signedHeaders();
        const QString& secret = server->signingSecret();
        if (change == "no-key") h.apiKey.reset();
        if (change == "bad-key") h.apiKey = "vdk_wrong";
        if (change == "no-timestamp") h.timestamp.reset();
        // The signature still belongs to the replaced timestamp, yet 401 is expected and not 403:
        // the format of the timestamp is judged before the signature.
        if (change == "text-timestamp") h.timestamp = "soon";
        // The moved timestamp is signed again, so its age is the sole reason for a refusal. With
        // the old signature the row could pass for the wrong reason.
        if (change == "stale") h.timestamp = nowText(-301), h.signature = sign(*h.timestamp, secret);
        if (change == "future") h.timestamp = nowText(301), h.signature = sign(*h.timestamp, secret);
        if (change == "no-signature") h.signature.reset();
        if (change == "bad-signature") h.signature = sign(*h.timestamp, "not the secret");
        // A correct signature, but for a time seven seconds before the timestamp that is sent. The
        // server has to check it against the timestamp in the same request.
        if (change == "other-second") h.signature = sign(nowText(-7), secret);
        if (change == "uppercase") h.signature = h.signature->toUpper();
        const Reply reply = send("GET", url("appSettings"), h);
        QCOMPARE(reply.status, status);
        verifyEnvelope(reply);
        if (!message.isEmpty()) QCOMPARE(DevJson::text(reply.json, "message"), message);
        // A timestamp just inside the window still passes.
        if (change.isEmpty()) {
            Headers edge = signedHeaders();
            // 290 seconds is accepted where 301 is refused. The distance to the limit leaves room
            // for a slow run between signing and checking.
            edge.timestamp = nowText(-290);
            edge.signature = sign(*edge.timestamp, secret);
            QCOMPARE(send("GET", url("appSettings"), edge).status, 200);
        }
    }

    // Walks the server's own endpoint table, so a new endpoint is covered as soon as it is added.
    // It then has to be counted here, named in publicKeys if it needs no session, and named in
    // getKeys if it is read with GET.
    void everySessionEndpointNeedsAValidToken() {
        const Json& endpoints = server->endpoints();
        QCOMPARE(int(endpoints.size()), 50);
        const QStringList publicKeys = {"appSettings", "authSignIn", "authSignUp", "authTwoFactorVerify"};
        const QStringList getKeys = {"authState", "userConnectedAccounts", "chatConversations", "chatConversationsSearch",
                                     "chatContacts", "chatMessages", "chatMessagesChanges", "chatShared", "chatStickers",
                                     "chatReactionTypes", "chatCalls", "chatCallCheckNew", "chatCallCheckResponse",
                                     "chatCallSettings", "userBlocked", "userReportCategories", "storiesList",
                                     "storiesViewers", "storiesReactions", "supportTickets", "chatConversation"};
        for (auto it = endpoints.begin(); it != endpoints.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            if (publicKeys.contains(key)) continue;
            // An endpoint not listed in getKeys is asked with POST. The method has to fit, or the
            // answer could be about the method and not about the session.
            const QByteArray method = getKeys.contains(key) ? "GET" : "POST";
            // The empty token leaves the header out and the other one sends an unknown value, so a
            // missing and an invalid session are both tried.
            for (const QString& token : {QString(), QStringLiteral("not-a-session")}) {
                const Reply reply = send(method, url(key), signedHeaders(token), method == "POST" ? "{}" : "");
                QVERIFY2(reply.status == 401, qPrintable(key + QStringLiteral(" answered ") + QString::number(reply.status)));
                verifyEnvelope(reply);
            }
        }
        // The server hands out a session directly, without a sign-in request. The good token at
        // the end shows that the 401 answers came from the tokens and not from the requests
        // themselves.
        const QString token = server->issueToken("maya");
        const Reply state = get("authState", token);
        QCOMPARE(state.status, 200);
        verifyEnvelope(state);
        QCOMPARE(DevJson::text(state.data()["user"], "user_name"), QStringLiteral("maya"));
        QVERIFY(state.data()["auth_state"].is_object());
        QCOMPARE(DevJson::text(state.data(), "next_step"), QStringLiteral("home"));
    }

    // The headers and the session are good in all three requests, so the refusals come from what
    // is asked: an unknown path gives 404, a known path with the wrong method 405, and a body that
    // cannot be parsed 400.
    void unknownPathsAndMethodsAnswerWithTheEnvelope() {
        const QString token = server->issueToken("maya");
        Reply reply = send("GET", server->baseUrl() + "/api-addon-messanger-desktop/nowhere", signedHeaders(token));
        QCOMPARE(reply.status, 404);
        verifyEnvelope(reply);
        reply = send("DELETE", url("chatConversations"), signedHeaders(token));
        QCOMPARE(reply.status, 405);
        verifyEnvelope(reply);
        reply = send("POST", url("chatMessage"), signedHeaders(token), "{not json", "application/json");
        QCOMPARE(reply.status, 400);
        verifyEnvelope(reply);
    }

    void appSettingsComeFromTheSeed() {
        Reply reply = get("appSettings", {});
        QCOMPARE(reply.status, 200);
        verifyEnvelope(reply);
        // Refers into reply and is last used before reply is assigned again below.
        const Json& settings = reply.data()["settings"];
        QCOMPARE(DevJson::text(settings, "appName"), QStringLiteral("Velmor Chat Demo"));
        QCOMPARE(settings["chatPollingEnabled"], Json(true));
        QCOMPARE(settings["chatPollingIntervalSeconds"], Json(3));
        QCOMPARE(settings["debug"], Json(false));
        QVERIFY(settings["colors"].is_object());
        QCOMPARE(DevJson::text(settings["colors"], "primary").size(), 7);

        // Changes two settings in a copy of the seed and starts a second server from it. The name
        // and the interval must follow the copy, while the polling switch, which was not touched,
        // keeps its value.
        Json seed = DevServer::embeddedSeed();
        seed["settings"]["appName"] = "Tuesday Build";
        seed["settings"]["chatPollingIntervalSeconds"] = 10;
        // The new server is built before the old one is destroyed. It needs its own listen call,
        // and the requests below find it because url() asks the current server.
        server = std::make_unique<DevServer>(seed);
        QVERIFY(server->listen(0));
        reply = get("appSettings", {});
        QCOMPARE(DevJson::text(reply.data()["settings"], "appName"), QStringLiteral("Tuesday Build"));
        QCOMPARE(reply.data()["settings"]["chatPollingIntervalSeconds"], Json(10));
        QCOMPARE(reply.data()["settings"]["chatPollingEnabled"], Json(true));
    }

    // An unknown member and a wrong password both answer 401, so the status does not tell which
    // part was wrong. An empty password is an incomplete request and answers 400.
    void signIn_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("user name") << "maya" << "velmor-demo" << 200;
        // The login may be a user name or an e-mail address, and the address matches regardless of
        // case.
        QTest::newRow("e-mail in capitals") << "MAYA@velmor.test" << "velmor-demo" << 200;
        QTest::newRow("wrong password") << "maya" << "velmor-demo!" << 401;
        QTest::newRow("unknown member") << "nobody" << "velmor-demo" << 401;
        QTest::newRow("empty password") << "maya" << "" << 400;
    }
    void signIn() {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, status);
        const Reply reply = post("authSignIn", Json{{"username_email", DevJson::u8(login)},
                                                    {"password", DevJson::u8(password)},
                                                    {"device_type", "D"},
                                                    {"device_os_version", "macOS"},
                                                    {"device_name", "Velmor Messenger Desktop"}});
        QCOMPARE(reply.status, status);
        verifyEnvelope(reply);
        // For refused rows the envelope check above has already seen that data is null, so there
        // is nothing more to read.
        if (status != 200) return;
        const Json& data = reply.data();
        // This key marks an answer that still waits for a code; a member without two-factor
        // sign-in gets the token at once.
        QVERIFY(!data.contains("2FA"));
        const QString token = DevJson::text(data, "token");
        QVERIFY(token.size() >= 32);
        QCOMPARE(data["user"]["user_id"], Json(1));
        QVERIFY(DevJson::text(data["user"], "user_picture").startsWith(server->baseUrl()));
        QCOMPARE(data["auth_state"]["activated"], Json(true));
        QCOMPARE(DevJson::text(data, "next_step"), QStringLiteral("home"));
        // The token is not just returned but accepted by an endpoint that needs a session.
        QCOMPARE(get("authState", token).status, 200);
    }

    void twoFactorSignIn() {
        // No code without a sign-in first.
        Reply reply = post("authTwoFactorVerify", Json{{"user_id", 2}, {"two_factor_key", "123456"}});
        QCOMPARE(reply.status, 400);

        reply = post("authSignIn", Json{{"username_email", "omar"}, {"password", "velmor-demo"}});
        QCOMPARE(reply.status, 200);
        verifyEnvelope(reply);
        QCOMPARE(reply.data()["2FA"], Json(true));
        QCOMPARE(reply.data()["user_id"], Json(2));
        QVERIFY(!DevJson::text(reply.data(), "method").isEmpty());
        // The password alone must not yield a session; the answer names the user and the method,
        // and the token follows after the code.
        QVERIFY(!reply.data().contains("token"));

        // A wrong code keeps the step open for another try.
        reply = post("authTwoFactorVerify", Json{{"user_id", "2"}, {"two_factor_key", "654321"}});
        // The wrong code is refused with 401, unlike the 400 for a code without a pending sign-in.
        // The step must survive this refusal, since the right code below is sent without signing
        // in again.
        QCOMPARE(reply.status, 401);
        verifyEnvelope(reply);
        QCOMPARE(server->twoFactorCode(), QStringLiteral("123456"));
        // Here user_id is text, while the first attempt in this test sent a number; the server
        // takes both forms.
        reply = post("authTwoFactorVerify", Json{{"user_id", "2"}, {"two_factor_key", "123456"}, {"device_type", "D"}});
        QCOMPARE(reply.status, 200);
        const QString token = DevJson::text(reply.data(), "token");
        QVERIFY(!token.isEmpty());
        QCOMPARE(DevJson::text(reply.data()["user"], "user_name"), QStringLiteral("omar"));
        QCOMPARE(get("authState", token).status, 200);

        // The step is used up.
        QCOMPARE(post("authTwoFactorVerify", Json{{"user_id", 2}, {"two_factor_key", "123456"}}).status, 400);
    }

    // Creates an account, signs in with it, and then repeats the request with one reason for
    // refusal at a time. Each variant starts from the accepted body or from the variant before it.
    void signUp() {
        // The names are sent under both spellings of their keys, and the phone number has spaces
        // around and inside it; the request has to be accepted all the same.
        const Json body{{"username", "newbie"},     {"email", "newbie@velmor.test"}, {"first_name", "Nia"},
                        {"last_name", "Berg"},      {"firstname", "Nia"},            {"lastname", "Berg"},
                        {"password", "secret-1"},   {"gender", "2"},                 {"phone", " +46 70 000 "},
                        {"privacy_agree", true},    {"device_type", "D"}};
        Reply reply = post("authSignUp", body);
        QCOMPARE(reply.status, 200);
        verifyEnvelope(reply);
        const QString token = DevJson::text(reply.data(), "token");
        QVERIFY(!token.isEmpty());
        QCOMPARE(DevJson::text(reply.data()["user"], "user_name"), QStringLiteral("newbie"));
        // A new account starts with a welcome conversation.
        reply = get("chatConversations", token);
        QCOMPARE(int(reply.data()["items"].size()), 1);
        QVERIFY(!signIn("newbie", "secret-1").isEmpty());

        // The address is new here, so the user name is the one thing left that can collide.
        Json taken = body;
        taken["email"] = "other@velmor.test";
        reply = post("authSignUp", taken);
        QCOMPARE(reply.status, 409);
        QVERIFY(DevJson::text(reply.json, "message").contains("already taken"));
        taken = body;
        taken["username"] = "other";
        // The user name is now free and the address is one that exists in other letter case, so
        // the 409 shows that addresses are compared without regard to case.
        taken["email"] = "MAYA@velmor.test";
        reply = post("authSignUp", taken);
        QCOMPARE(reply.status, 409);
        verifyEnvelope(reply);
        taken["email"] = "fresh@velmor.test";
        // Name and address are both free by now, which leaves the missing consent as the reason
        // for the 400.
        taken["privacy_agree"] = false;
        QCOMPARE(post("authSignUp", taken).status, 400);
    }

    // Follows the link between maya (user 1, the master account) and sam (user 6) through its
    // life. The list holds two accounts at first, one after sam revokes the link, two again after
    // maya adds him with his password, and one after she removes him. The order matters, since
    // each step starts from the state the step before left.
    void connectedAccounts() {
        const QString maya = server->issueToken("maya");
        Reply reply = get("userConnectedAccounts", maya);
        QCOMPARE(reply.status, 200);
        Json items = reply.data()["items"];
        QCOMPARE(int(items.size()), 2);
        QCOMPARE(items[0]["user_id"], Json(1));
        QCOMPARE(items[0]["is_current"], Json(true));
        QCOMPARE(items[0]["is_master"], Json(true));
        QCOMPARE(items[1]["user_name"], Json("sam"));
        QCOMPARE(items[1]["switchable"], Json(true));
        QCOMPARE(items[1]["removable"], Json(true));
        QCOMPARE(reply.data()["can_add_account"], Json(true));

        // Switching gives a session of the other account without asking for its password, because
        // the accounts are linked.
        reply = post("userConnectedAccountsSwitch", Json{{"user_id", "6"}, {"account_id", "6"}, {"device_type", "D"}}, maya);
        QCOMPARE(reply.status, 200);
        const QString sam = DevJson::text(reply.data()["session"], "token");
        QCOMPARE(DevJson::text(reply.data()["session"]["user"], "user_name"), QStringLiteral("sam"));
        // Seen from the linked account the rights differ: sam cannot add accounts, but he can
        // revoke the link.
        reply = get("userConnectedAccounts", sam);
        QCOMPARE(reply.data()["can_add_account"], Json(false));
        QCOMPARE(reply.data()["items"][1]["revoke_available"], Json(true));

        reply = post("userConnectedAccountsRevoke", Json::object(), sam);
        QCOMPARE(reply.status, 200);
        QCOMPARE(int(reply.data()["items"].size()), 1);
        // With the link gone, the switch that could have led back to maya is refused.
        QCOMPARE(post("userConnectedAccountsSwitch", Json{{"user_id", 1}, {"account_id", 1}}, sam).status, 403);

        // Adding needs the other account's own password, so a wrong one is refused and must not
        // restore the link.
        reply = post("userConnectedAccountsAdd", Json{{"username_email", "sam@velmor.test"}, {"password", "nope"}}, maya);
        QCOMPARE(reply.status, 401);
        reply = post("userConnectedAccountsAdd", Json{{"username_email", "sam@velmor.test"}, {"password", "velmor-demo"}}, maya);
        QCOMPARE(reply.status, 200);
        QCOMPARE(int(reply.data()["items"].size()), 2);
        reply = post("userConnectedAccountsRemove", Json{{"user_id", "6"}, {"account_id", "6"}}, maya);
        QCOMPARE(reply.status, 200);
        QCOMPARE(int(reply.data()["items"].size()), 1);
    }

    void faults_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("status with body") << "status-body";
        QTest::newRow("status with envelope") << "status";
        QTest::newRow("delay") << "delay";
        QTest::newRow("data as text") << "data-text";
        QTest::newRow("items as text") << "items-text";
        QTest::newRow("not json") << "non-json";
        QTest::newRow("empty body") << "empty";
        QTest::newRow("json list") << "json-array";
        QTest::newRow("dropped connection") << "drop";
    }
    // Sets one fault on the conversation list, makes one request that meets it, and then checks
    // that another endpoint and the next request are normal. Except for the drop, the faults are
    // set without a count and apply to a single request.
    void faults() {
        QFETCH(QString, kind);
        const QString token = server->issueToken("maya");
        DevServerFault fault;
        if (kind == "status-body") fault = DevServerFault::httpStatus(503, R"({"status":"error","message":"Down for maintenance","data":null})");
        if (kind == "status") fault = DevServerFault::httpStatus(500);
        if (kind == "delay") fault = DevServerFault::delay(300);
        if (kind == "data-text") fault = DevServerFault::wrongShape(DevServerFault::Shape::DataText);
        if (kind == "items-text") fault = DevServerFault::wrongShape(DevServerFault::Shape::ItemsText);
        if (kind == "non-json") fault = DevServerFault::wrongShape(DevServerFault::Shape::NonJson);
        if (kind == "empty") fault = DevServerFault::wrongShape(DevServerFault::Shape::Empty);
        if (kind == "json-array") fault = DevServerFault::wrongShape(DevServerFault::Shape::JsonArray);
        // Clients may retry a request once on a closed connection, so a drop is played twice.
        if (kind == "drop") fault = DevServerFault::drop(2);
        // Faults are attached to an endpoint key, which is why the contacts request below is not
        // affected.
        server->setFault("chatConversations", fault);

        QElapsedTimer clock;
        clock.start();
        const Reply reply = get("chatConversations", token);
        if (kind == "status-body") {
            QCOMPARE(reply.status, 503);
            QCOMPARE(DevJson::text(reply.json, "message"), QStringLiteral("Down for maintenance"));
        } else if (kind == "status") {
            QCOMPARE(reply.status, 500);
            verifyEnvelope(reply);
        } else if (kind == "delay") {
            // The delay is 300 ms; the ten milliseconds less allow for coarse timers.
            QVERIFY(clock.elapsed() >= 290);
            QCOMPARE(reply.status, 200);
            QVERIFY(reply.data()["items"].is_array());
        } else if (kind == "data-text") {
            QCOMPARE(reply.status, 200);
            QVERIFY(reply.json["data"].is_string());
        } else if (kind == "items-text") {
            QVERIFY(reply.data()["items"].is_string());
        } else if (kind == "non-json") {
            QCOMPARE(reply.status, 200);
            // The body arrived but is not JSON, so the parser reports a discarded value. The next
            // check tells this case from the empty body.
            QVERIFY(reply.json.is_discarded());
            QVERIFY(!reply.body.isEmpty());
        } else if (kind == "empty") {
            QCOMPARE(reply.status, 200);
            QVERIFY(reply.body.isEmpty());
        } else if (kind == "json-array") {
            QVERIFY(reply.json.is_array());
        } else if (kind == "drop") {
            // No status line came back, so the status is 0; the error confirms that the connection
            // was closed and that the wait did not simply run out.
            QCOMPARE(reply.status, 0);
            QVERIFY(reply.error != QNetworkReply::NoError);
        }
        // Other endpoints are untouched, and the fault is used up.
        QCOMPARE(get("chatContacts", token).status, 200);
        // The next request should open a new connection and not meet one that the fault left
        // closed.
        nam.clearConnectionCache();
        const Reply after = get("chatConversations", token);
        QCOMPARE(after.status, 200);
        QVERIFY(after.data()["items"].is_array());
    }

    // Covers a fault that lasts until it is cleared, then the same mechanism over HTTP, as a
    // client in another process would use it.
    void faultForAllRequestsAndTheAdminRoute() {
        const QString token = server->issueToken("maya");
        // A count of -1 keeps the fault in place for any number of requests; three in a row fail
        // before clearFaults ends it.
        server->setFault("chatContacts", DevServerFault::httpStatus(502, {}, -1));
        for (int i = 0; i < 3; ++i) QCOMPARE(get("chatContacts", token).status, 502);
        server->clearFaults();
        QCOMPARE(get("chatContacts", token).status, 200);

        const QString admin = server->baseUrl() + "/__dev/fault";
        // A count of 1 is used up by the first sticker request, which answers 418; the second one
        // is normal.
        const QByteArray body = R"({"key":"chatStickers","kind":"status","status":418,"count":1})";
        Headers noKey;
        QCOMPARE(send("POST", admin, noKey, body).status, 401);
        Headers withKey;
        // The admin route asks for the API key but for no timestamp, signature or session, so this
        // single header is enough.
        withKey.apiKey = server->apiKey().toUtf8();
        QCOMPARE(send("POST", admin, withKey, body).status, 200);
        QCOMPARE(get("chatStickers", token).status, 418);
        QCOMPARE(get("chatStickers", token).status, 200);
        QCOMPARE(send("POST", admin, withKey, R"({"key":"noSuchKey","kind":"drop"})").status, 400);
    }

    // Random faults on every endpoint: a drop after handling makes the change, a 500 does not;
    // the same seed plays the same faults; the snapshot counts what was stored.
    void randomFaultsAndTheSnapshot_data() {
        QTest::addColumn<double>("dropAfter");
        QTest::addColumn<double>("internalError");
        QTest::newRow("every answer dropped after handling") << 1.0 << 0.0;
        QTest::newRow("every request answered 500") << 0.0 << 1.0;
    }
    void randomFaultsAndTheSnapshot() {
        QFETCH(double, dropAfter);
        QFETCH(double, internalError);
        const QString token = server->issueToken("maya");
        // The arguments are the chance of a drop after handling, the chance of a 500, and the seed
        // of the draws.
        server->setRandomFaults(dropAfter, internalError, 7);
        const Reply reply = post("chatMessage", Json{{"conversation_id", 104}, {"message", "rnd-0001 hello"}}, token);
        if (dropAfter > 0) {
            QCOMPARE(reply.status, 0);
            QVERIFY(reply.error != QNetworkReply::NoError);
        } else {
            QCOMPARE(reply.status, 500);
            verifyEnvelope(reply);
            QCOMPARE(DevJson::text(reply.json, "message"), QStringLiteral("Internal server error."));
        }
        // Both chances at zero switch the faults off, so the contacts request below shows the
        // server working again and the snapshot is taken in a quiet state.
        server->setRandomFaults(0, 0, 7);
        nam.clearConnectionCache();
        QCOMPARE(get("chatContacts", token).status, 200);
        // The text sent above starts with this mark, which lets the snapshot tell the message of
        // this test from the seeded ones.
        const Json snap = server->snapshot(QStringLiteral("rnd-"));
        // A plain client may send a POST again on a closed connection: each one that came was made.
        const int arrived = int(server->requestsFor("chatMessage").size());
        QVERIFY(arrived >= 1);
        // After a drop, as many messages are stored as requests arrived, since each was handled
        // before its answer was lost. After a 500 the request is recorded too, but nothing may be
        // stored.
        QCOMPARE(int(snap["messages"].size()), dropAfter > 0 ? arrived : 0);
        QVERIFY(snap["tickets"].is_array() && !snap["tickets"].empty());
        QVERIFY(snap["calls"].is_array());

        // Seeded: one seed draws the same faults again.
        const auto draws = [this, &token] {
            // Setting the seed again restarts the sequence, so each call of this lambda draws from
            // the beginning.
            server->setRandomFaults(0.3, 0.3, 42);
            QList<int> statuses;
            for (int i = 0; i < 12; ++i) {
                // On a reused connection the client may repeat a dropped request by itself. That
                // would use up additional draws and shift the results, so each request starts on a
                // new connection.
                nam.clearConnectionCache();
                // A dropped answer is listed as 0, an injected error as 500 and a normal answer as
                // 200, so the list shows the kind of each outcome.
                statuses << get("chatStickers", token).status;
            }
            return statuses;
        };
        const QList<int> first = draws();
        QCOMPARE(draws(), first);
        QVERIFY(first.contains(200));
        // Two equal lists would prove little if no fault had been drawn, so at least one must have
        // occurred; the check before it asks for at least one normal answer.
        QVERIFY(server->randomFaultCounts().internalErrors + server->randomFaultCounts().droppedAfter > 0);
    }

    void requestsAreRecorded() {
        const QString token = server->issueToken("maya");
        // Starts the record from nothing, so the count of two below covers just the requests made
        // here.
        server->clearRequests();
        post("chatMessage", Json{{"conversation_id", 101}, {"message", "recorded"}}, token);
        get("chatContacts", token, "query=ma+ya%21&offset=20");
        QCOMPARE(int(server->requests().size()), 2);
        const DevServerRequest& sent = server->requests().front();
        QCOMPARE(sent.method, QStringLiteral("POST"));
        QCOMPARE(sent.endpointKey, QStringLiteral("chatMessage"));
        QCOMPARE(sent.path, QStringLiteral("/api-addon-messanger-desktop/chat/message"));
        // The name is written in other letter case than send uses, so header names have to be
        // looked up without regard to case.
        QCOMPARE(sent.header("X-Auth-Token"), token.toUtf8());
        QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
        QCOMPARE(DevJson::text(sent.json(), "message"), QStringLiteral("recorded"));
        const std::vector<DevServerRequest> contactRequests = server->requestsFor("chatContacts");
        const DevServerRequest& listed = contactRequests.at(0);
        // The values come back decoded: the plus sign is a space and %21 an exclamation mark, so
        // ma+ya%21 reads as ma ya!.
        QCOMPARE(listed.queryValue("query"), QStringLiteral("ma ya!"));
        QCOMPARE(listed.queryValue("offset"), QStringLiteral("20"));
        server->clearRequests();
        QVERIFY(server->requests().empty());
    }

    void conversationActionsTakePercentEncodedIds() {
        const QString token = server->issueToken("maya");
        // The escapes spell 1, 0 and 6. The pin has to land on conversation 106, which is read
        // back below under its plain number.
        QCOMPARE(post("chatConversation", Json::object(), token, "/%31%30%36/pin").status, 200);
        QCOMPARE(post("chatConversation", Json::object(), token, "/106/archive").status, 200);
        Reply reply = get("chatConversation", token, "conversation_id=106");
        QCOMPARE(reply.data()["conversation"]["is_pinned"], Json(true));
        QCOMPARE(reply.data()["conversation"]["is_archived"], Json(true));
        QCOMPARE(post("chatConversation", Json::object(), token, "/106/unarchive").status, 200);
        // An unknown action on a conversation of one's own answers 404, while a known action on a
        // foreign conversation answers 403.
        QCOMPARE(post("chatConversation", Json::object(), token, "/106/frobnicate").status, 404);
        // Someone else's conversation.
        QCOMPARE(post("chatConversation", Json::object(), token, "/113/pin").status, 403);
        QCOMPARE(del("chatConversation", token, "/106").status, 200);
        reply = get("chatConversations", token);
        for (const Json& row : reply.data()["items"]) QVERIFY(row["conversation_id"] != Json(106));
    }

    // Maya has 24 conversations: a page of 20 with more to come, then the remaining 4. Messages
    // page the other way: opening a conversation gives the latest 30, and an offset of 30 reaches
    // those before them.
    void conversationsAndOlderMessagesPage() {
        const QString token = server->issueToken("maya");
        Reply reply = get("chatConversations", token);
        const Json& rows = reply.data()["items"];
        QCOMPARE(int(rows.size()), 20);
        QCOMPARE(reply.data()["has_more"], Json(true));
        QCOMPARE(reply.data()["next_offset"], Json(20));
        // Kept in a Reply of its own, because rows still refers into reply and is counted below.
        const Reply second = get("chatConversations", token, "offset=20");
        QCOMPARE(int(second.data()["items"].size()), 4);
        QCOMPARE(second.data()["has_more"], Json(false));
        int pinned = 0, archived = 0, unread = 0, groups = 0;
        for (const Json& row : rows) {
            // Each comparison adds 0 or 1, so the sums count the rows on the first page that show
            // the state. The client needs a few of each kind in the demo data.
            pinned += row["is_pinned"] == Json(true);
            archived += row["is_archived"] == Json(true);
            unread += row["seen"] == Json(false);
            groups += row["multiple_recipients"] == Json(true);
        }
        QVERIFY(pinned >= 2 && archived >= 2 && unread >= 2 && groups >= 2);

        reply = get("chatConversation", token, "conversation_id=103");
        const Json& details = reply.data()["conversation"];
        QCOMPARE(details["has_more"], Json(true));
        // The total and the first id are copied as numbers here, because the next request replaces
        // the reply that details refers to.
        const qint64 total = details["messages_count"].get<qint64>();
        QCOMPARE(int(details["messages"].size()), 30);
        const qint64 firstLoaded = details["messages"][0]["message_id"].get<qint64>();

        reply = get("chatMessages", token, "conversation_id=103&offset=30");
        const Json& older = reply.data()["messages"];
        // What is left after the first 30 fits into one page, so its size is exactly the total
        // less 30.
        QCOMPARE(qint64(older.size()), total - 30);
        QCOMPARE(reply.data()["has_more"], Json(false));
        // Pages run from old to new, so the last message of the older page must come before the
        // first one already loaded. Together with the ascending ids checked next, the pages join
        // without overlap.
        QVERIFY(older.back()["message_id"].get<qint64>() < firstLoaded);
        for (size_t i = 1; i < older.size(); ++i) QVERIFY(older[i - 1]["message_id"] < older[i]["message_id"]);

        // Opening a conversation marks it seen.
        reply = get("chatConversation", token, "conversation_id=107");
        // The answer of the request before is not read; it was made for its effect on the seen
        // mark, which the list has to show now.
        reply = get("chatConversations", token);
        for (const Json& row : reply.data()["items"]) {
            if (row["conversation_id"] == Json(107)) QCOMPARE(row["seen"], Json(true));
        }
    }

    void sendThenFetch() {
        const QString token = server->issueToken("maya");
        Reply reply = get("chatConversation", token, "conversation_id=104");
        // A copy and not a reference, since reply is assigned again before the id is used.
        const Json lastBefore = reply.data()["conversation"]["messages"].back()["message_id"];

        // Spaces at the ends are removed while the one inside and the emoji stay, so the stored
        // text is shorter than the text sent.
        reply = post("chatMessage", Json{{"conversation_id", 104}, {"message", "  Paid! 🎉  "}}, token);
        QCOMPARE(reply.status, 200);
        verifyEnvelope(reply);
        QCOMPARE(reply.data()["conversation_id"], Json(104));
        const Json& sent = reply.data()["last_message"];
        QCOMPARE(DevJson::text(sent, "message"), QStringLiteral("Paid! 🎉"));
        QCOMPARE(sent["user_id"], Json(1));
        const Json sentId = sent["message_id"];

        // Asks for what came after the last known message, so the answer holds the new one and
        // nothing else.
        reply = get("chatMessages", token, "conversation_id=104&last_message_id=" + DevJson::text(lastBefore));
        QCOMPARE(int(reply.data()["messages"].size()), 1);
        QCOMPARE(reply.data()["messages"][0]["message_id"], sentId);
        QVERIFY(reply.data().contains("user_is_online"));

        reply = get("chatConversations", token);
        // Sending moves the conversation to the top of the list, with the sent message as its
        // preview.
        QCOMPARE(reply.data()["items"][0]["conversation_id"], Json(104));
        QCOMPARE(reply.data()["items"][0]["last_message"]["message_id"], sentId);

        // A first message to someone without a conversation opens one.
        reply = post("chatMessage", Json{{"recipients", Json::array({9})}, {"message", "hi"}}, token);
        QCOMPARE(reply.status, 200);
        // A conversation can also be opened by the other member's id: user 9 leads to 110 and user
        // 5 to 105.
        reply = get("chatConversation", token, "user_id=9");
        QCOMPARE(reply.data()["conversation"]["conversation_id"], Json(110));
        reply = get("chatConversation", token, "user_id=5");
        QCOMPARE(reply.data()["conversation"]["conversation_id"], Json(105));

        // Text made of spaces is empty once trimmed and answers 400, as does a message with no
        // conversation or recipient. A conversation the sender does not belong to answers 403.
        QCOMPARE(post("chatMessage", Json{{"conversation_id", 104}, {"message", "   "}}, token).status, 400);
        QCOMPARE(post("chatMessage", Json{{"conversation_id", 113}, {"message", "not mine"}}, token).status, 403);
        QCOMPARE(post("chatMessage", Json{{"message", "nowhere"}}, token).status, 400);
    }

    // The feed reports what happened after a cursor. The test takes a starting cursor, makes
    // several changes that overlap, reads them in one request, and then reads once more from the
    // cursor that came back.
    void changesFeed() {
        const QString token = server->issueToken("maya");
        Reply reply = get("chatMessagesChanges", token, "conversation_id=101");
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.data()["new_messages"].empty());
        // Without after_event_id the feed gives no backlog, just the point from which to go on.
        const qint64 cursor = reply.data()["next_cursor"].get<qint64>();

        // Stored by value: the Reply is a temporary that is gone at the end of the statement, and
        // a reference into it would dangle.
        const Json mine = post("chatMessage", Json{{"conversation_id", 101}, {"message", "draft"}}, token).data()["last_message"];
        const QString mineId = DevJson::text(mine, "message_id");
        // Posts on behalf of user 3 without a request, as if she had written from another device.
        const qint64 fromLena = server->postMessageAs(3, 101, "from Lena");
        QVERIFY(fromLena > 0);
        const Json doomed = post("chatMessage", Json{{"conversation_id", 101}, {"message", "oops"}}, token).data()["last_message"];
        QCOMPARE(post("chatMessage", Json{{"message", "final"}}, token, "/" + mineId + "/edit").status, 200);
        QCOMPARE(post("chatReactionReact", Json{{"message_id", fromLena}, {"reaction", "love"}, {"do", "react"}}, token).status, 200);
        QCOMPARE(del("chatMessage", token, "/" + DevJson::text(doomed, "message_id")).status, 200);

        // Six changes lie after the cursor: three messages sent, then one edited, one given a
        // reaction and one deleted. The feed folds them into the final state of each message.
        reply = get("chatMessagesChanges", token, QStringLiteral("conversation_id=101&after_event_id=%1").arg(cursor));
        const Json& data = reply.data();
        QStringList fresh;
        for (const Json& m : data["new_messages"]) fresh << DevJson::text(m, "message");
        // New messages come in their latest state; one that was deleted since is only reported deleted.
        QCOMPARE(fresh, (QStringList{"final", "from Lena"}));
        // The second new message is Lena's. Its reaction came after the message itself, yet it is
        // already part of the new entry and does not need an update of its own.
        QCOMPARE(data["new_messages"][1]["reactions"]["love"], Json(1));
        QCOMPARE(data["new_messages"][1]["i_reaction"], Json("love"));
        QCOMPARE(data["deleted_message_ids"], Json::array({doomed["message_id"]}));
        const qint64 next = data["next_cursor"].get<qint64>();
        QVERIFY(next > cursor);
        QCOMPARE(data["has_more"], Json(false));

        // Changes to messages that were already there arrive as updates.
        QCOMPARE(post("chatReactionReact", Json{{"message_id", fromLena}, {"reaction", "love"}, {"do", "unreact"}}, token).status, 200);
        reply = get("chatMessagesChanges", token, QStringLiteral("conversation_id=101&after_event_id=%1").arg(next));
        QVERIFY(reply.data()["new_messages"].empty());
        // The client has known this message since the last cursor, so removing the reaction is
        // reported as an update and not as a new message.
        QCOMPARE(int(reply.data()["updated_messages"].size()), 1);
        QCOMPARE(reply.data()["updated_messages"][0]["reactions_total_count"], Json(0));

        // Others cannot edit or delete the message.
        const QString lena = server->issueToken("lena");
        QCOMPARE(post("chatMessage", Json{{"message", "hijack"}}, lena, "/" + mineId + "/edit").status, 403);
        // A reaction name that the server does not offer answers 400.
        QCOMPARE(post("chatReactionReact", Json{{"message_id", fromLena}, {"reaction", "care"}, {"do", "react"}}, token).status, 400);
    }

    // Follows a file through its stages: upload, download, use in a message, and listing among the
    // shared media. The upload returns two names for it: source, which a message refers to, and
    // url, from which it is fetched.
    void uploadsAreServedBack() {
        const QString token = server->issueToken("maya");
        // Eight bytes that begin a PNG, given with their length, and then filler: 70008 bytes in
        // all, which is more than 64 KiB, so the upload is larger than a typical single read.
        const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(70000, 'x');
        // Allocated on the heap because send ties it to the reply, which then deletes it.
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="file"; filename="my photo.png")");
        part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        part.setBody(bytes);
        multipart->append(part);
        Reply reply = send("POST", url("chatUploadPhoto"), signedHeaders(token), {}, {}, multipart);
        QCOMPARE(reply.status, 200);
        verifyEnvelope(reply);
        const QString source = DevJson::text(reply.data(), "source");
        const QString fileUrl = DevJson::text(reply.data(), "url");
        QVERIFY(source.startsWith("uploads/photos/"));
        QVERIFY(fileUrl.startsWith(server->baseUrl() + "/uploads/photos/"));
        QCOMPARE(DevJson::text(reply.data()["file"], "original_name"), QStringLiteral("my photo.png"));
        QCOMPARE(reply.data()["file"]["file_size"], Json(bytes.size()));

        // Fetched with no key, signature or session, as a plain image view would do it, and
        // compared byte for byte.
        const Reply served = send("GET", fileUrl, Headers{});
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, bytes);

        // The message is sent with source, and the answer gives the full address of the same file.
        reply = post("chatMessage", Json{{"conversation_id", 101}, {"photo", DevJson::u8(source)}}, token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(DevJson::text(reply.data()["last_message"], "image"), fileUrl);
        QCOMPARE(DevJson::text(reply.data()["last_message"], "message_type"), QStringLiteral("photo"));
        reply = get("chatShared", token, "conversation_id=101&category=media&limit=5");
        QCOMPARE(DevJson::text(reply.data()["items"][0], "url"), fileUrl);
        // A fresh server has two images in this conversation, and the upload makes the third.
        QCOMPARE(reply.data()["counts"]["images"], Json(3));

        QCOMPARE(post("chatMessage", Json{{"conversation_id", 101}, {"photo", "uploads/photos/none.png"}}, token).status, 400);
        // The body is plain text and not multipart, so there is no file in it.
        QCOMPARE(send("POST", url("chatUploadPhoto"), signedHeaders(token), "plain", "text/plain").status, 400);
    }

    // Plays both directions of a call. For an incoming one the server acts as the caller and maya
    // polls for it; for an outgoing one maya rings and the server sets the other side's answer.
    void calls() {
        const QString maya = server->issueToken("maya");
        QVERIFY(get("chatCallCheckNew", maya).data().empty());

        // Caller, called member and whether it is a video call: Lena rings maya.
        const QString callId = server->simulateIncomingCall(3, 1, true);
        QVERIFY(!callId.isEmpty());
        Reply reply = get("chatCallCheckNew", maya);
        QCOMPARE(DevJson::text(reply.data(), "call_id"), callId);
        QCOMPARE(reply.data()["is_video_call"], Json(true));
        QCOMPARE(DevJson::text(reply.data()["caller"], "user_fullname"), QStringLiteral("Lena Brandt"));
        QVERIFY(!DevJson::text(reply.data(), "channel_name").isEmpty());
        QVERIFY(!DevJson::text(reply.data(), "rtc_token").isEmpty());

        // The id comes back as text but is sent as a number here.
        reply = post("chatCallAnswer", Json{{"call_id", callId.toLongLong()}, {"is_video_call", true}}, maya);
        QCOMPARE(DevJson::text(reply.data(), "status"), QStringLiteral("answered"));
        // An answered call is no longer new, so the poll must not ring the client a second time.
        QVERIFY(get("chatCallCheckNew", maya).data().empty());
        QCOMPARE(post("chatCallEnd", Json{{"call_id", callId.toLongLong()}}, maya).status, 200);
        reply = get("chatCalls", maya);
        QCOMPARE(reply.data()["items"][0]["is_ingoing"], Json(true));
        QCOMPARE(reply.data()["items"][0]["answered"], Json(true));

        // Outgoing: the other side's answer shows in the response check.
        reply = post("chatCallStart",
                     Json{{"is_video_call", false}, {"is_audio_call", true}, {"type", "audio"}, {"to_user_id", 3}, {"conversation_id", 101}},
                     maya);
        QCOMPARE(reply.status, 200);
        const QString outgoing = DevJson::text(reply.data(), "call_id");
        QCOMPARE(DevJson::text(reply.data(), "status"), QStringLiteral("ringing"));
        QCOMPARE(DevJson::text(reply.data()["recipient"], "user_name"), QStringLiteral("lena"));
        QCOMPARE(DevJson::text(get("chatCallCheckResponse", maya, "call_id=" + outgoing).data(), "status"), QStringLiteral("ringing"));
        // Stands in for the other member declining; maya learns of it with her next response
        // check.
        QVERIFY(server->setCallStatus(outgoing, "declined"));
        QCOMPARE(DevJson::text(get("chatCallCheckResponse", maya, "call_id=" + outgoing).data(), "status"), QStringLiteral("declined"));
        // Kenji takes no part in the call, and the 404 does not tell him that it exists.
        QCOMPARE(get("chatCallCheckResponse", server->issueToken("kenji"), "call_id=" + outgoing).status, 404);
        QCOMPARE(post("chatCallStart", Json{{"to_user_id", 8}}, maya).status, 403);   // blocked

        // The admin route rings the member who signed in last.
        Headers withKey;
        withKey.apiKey = server->apiKey().toUtf8();
        // The request names no member to ring. Kenji got a session after maya a few steps above,
        // so the call goes to him, and maya's poll stays empty.
        reply = send("POST", server->baseUrl() + "/__dev/incoming-call", withKey, R"({"from_user_id":7})");
        QCOMPARE(reply.status, 200);
        const QString kenji = server->issueToken("kenji");
        QVERIFY(get("chatCallCheckNew", maya).data().empty());
        QCOMPARE(DevJson::text(get("chatCallCheckNew", kenji).data(), "from_user_id"), QStringLiteral("7"));
        // Zero is a valid value for both settings, while a negative one is refused with 400.
        QCOMPARE(send("POST", server->baseUrl() + "/__dev/ambient", withKey, R"({"calls":0,"messages":0})").status, 200);
        QCOMPARE(send("POST", server->baseUrl() + "/__dev/ambient", withKey, R"({"calls":-5})").status, 400);
    }

    // Demo members pick up after a few seconds: they answer, or decline when they always do
    // or the server is told to. Someone rings the signed-in member now and then, never over a
    // call of theirs that is still open.
    void demoMembersPickUpAndRing() {
        qint64 clock = QDateTime::currentSecsSinceEpoch();
        // The store reads this local variable instead of the real time, so seconds pass only when
        // the test adds them and no real waiting is needed. The lambda holds a reference, so the
        // variable has to exist as long as calls are being handled.
        server->store().setClock([&clock] { return clock; });
        server->setAutoReply(true);
        const QString maya = server->issueToken("maya");
        // Places a video call from maya and returns its id; together with status below it keeps
        // the steps of the test short.
        const auto start = [&](qint64 to) {
            return DevJson::text(post("chatCallStart", Json{{"to_user_id", to}, {"type", "video"}}, maya).data(), "call_id");
        };
        const auto status = [&](const QString& id) {
            return DevJson::text(get("chatCallCheckResponse", maya, "call_id=" + id).data(), "status");
        };
        const QString toLena = start(3);
        const QString toPriya = start(5);
        QCOMPARE(status(toLena), QStringLiteral("ringing"));
        // Moves time forward by the full answering delay, so both calls are due at once. Before
        // this step the first one still has to be ringing.
        clock += DevServerStore::autoAnswerSeconds;
        // Kept whole, because an answered call must also carry the data needed to join it.
        const Reply answered = get("chatCallCheckResponse", maya, "call_id=" + toLena);
        QCOMPARE(DevJson::text(answered.data(), "status"), QStringLiteral("answered"));
        QVERIFY(!DevJson::text(answered.data(), "channel_name").isEmpty());
        QVERIFY(!DevJson::text(answered.data(), "rtc_token").isEmpty());
        QCOMPARE(DevJson::text(answered.data(), "agora_app_id"), QStringLiteral("velmor-demo-rtc"));
        // Priya received the same kind of call at the same time as Lena, so the different result
        // is down to the member.
        QCOMPARE(status(toPriya), QStringLiteral("declined"));

        // An open call of maya's: nobody rings her meanwhile.
        QVERIFY(server->ringSignedInMember().isEmpty());
        // Ends the open call, after which the same request to ring maya succeeds.
        QCOMPARE(post("chatCallEnd", Json{{"call_id", toLena.toLongLong()}}, maya).status, 200);
        const QString ring = server->ringSignedInMember();
        QVERIFY(!ring.isEmpty());
        const Reply incoming = get("chatCallCheckNew", maya);
        QCOMPARE(DevJson::text(incoming.data(), "call_id"), ring);
        QCOMPARE(incoming.data()["is_video_call"], Json(true));
        QVERIFY(!DevJson::text(incoming.data(), "channel_name").isEmpty());
        // A call that is still ringing counts as open too, so a second one is not started over it.
        QVERIFY(server->ringSignedInMember().isEmpty());
        QCOMPARE(post("chatCallDecline", Json{{"call_id", ring.toLongLong()}}, maya).status, 200);
        const QString second = server->ringSignedInMember();
        QVERIFY(!second.isEmpty());
        // The first ring was a video call and the second is not, so the client gets to show both
        // kinds.
        QCOMPARE(get("chatCallCheckNew", maya).data()["is_video_call"], Json(false));
        QCOMPARE(post("chatCallDecline", Json{{"call_id", second.toLongLong()}}, maya).status, 200);

        // Now Lena declines too, although she answered earlier in this test: the switch overrides
        // what the member would do.
        server->setDeclineCalls(true);
        const QString declined = start(3);
        clock += DevServerStore::autoAnswerSeconds;
        QCOMPARE(status(declined), QStringLiteral("declined"));
    }

    // Starts from the seeded block of user 8, then blocks and frees Lena to see the effect on a
    // conversation that exists, and last tries to open a new conversation across a block.
    void blockingAndReports() {
        const QString token = server->issueToken("maya");
        Reply reply = get("userBlocked", token);
        QCOMPARE(int(reply.data()["items"].size()), 1);
        QCOMPARE(reply.data()["items"][0]["user_id"], Json(8));

        QCOMPARE(DevJson::text(post("userBlock", Json{{"user_id", 3}, {"target_user_id", 3}}, token).json, "message"),
                 QStringLiteral("User blocked successfully"));
        // The blocked conversation can still be opened; it says that it is blocked and that
        // nothing can be sent.
        reply = get("chatConversation", token, "conversation_id=101");
        QCOMPARE(reply.data()["conversation"]["is_blocked"], Json(true));
        QCOMPARE(reply.data()["conversation"]["can_send_messages"], Json(false));
        QCOMPARE(post("chatMessage", Json{{"conversation_id", 101}, {"message", "hi"}}, token).status, 403);
        // Lena did not set the block, but she is refused as well: a block stops messages in both
        // directions.
        QCOMPARE(post("chatMessage", Json{{"conversation_id", 101}, {"message", "hi"}}, server->issueToken("lena")).status, 403);
        QCOMPARE(post("userUnblock", Json{{"user_id", 3}, {"target_user_id", 3}}, token).status, 200);
        QCOMPARE(post("chatMessage", Json{{"conversation_id", 101}, {"message", "hi"}}, token).status, 200);
        QCOMPARE(post("userBlock", Json{{"user_id", 0}, {"target_user_id", 0}}, token).status, 400);

        // A first message across a block, either way, is refused without opening a conversation.
        const QString omar = server->issueToken("omar");
        QCOMPARE(post("userBlock", Json{{"user_id", 5}, {"target_user_id", 5}}, omar).status, 200);
        // Counted before both attempts and compared after them, since a refused message that left
        // an empty conversation behind would not show in the status.
        const size_t conversations = server->store().conversations().size();
        QCOMPARE(post("chatMessage", Json{{"recipients", Json::array({5})}, {"message", "hi"}}, omar).status, 403);
        QCOMPARE(post("chatMessage", Json{{"recipients", Json::array({2})}, {"message", "hi"}}, server->issueToken("priya")).status,
                 403);
        QCOMPARE(server->store().conversations().size(), conversations);

        reply = get("userReportCategories", token);
        QVERIFY(reply.data()["items"].size() >= 3);
        QCOMPARE(post("userReport", Json{{"user_id", 8}, {"category", 21}, {"reason", "threats"}}, token).status, 200);
        QCOMPARE(post("userReport", Json{{"user_id", 8}, {"category", 99}}, token).status, 400);
        // Of the two reports, the one with the unknown category is refused and must not be stored.
        QCOMPARE(int(server->store().reports.size()), 1);
    }

    void catalogues() {
        const QString token = server->issueToken("maya");
        Reply reply = get("chatStickers", token);
        QCOMPARE(int(reply.data()["items"].size()), 6);
        QCOMPARE(int(reply.data()["pack_summaries"].size()), 2);
        const QString sticker = DevJson::text(reply.data()["items"][0], "image");
        // Sent without any headers: sticker pictures are fetched like ordinary images.
        const Reply svg = send("GET", sticker, Headers{});
        QVERIFY(svg.body.startsWith("<svg"));
        reply = post("chatMessage", Json{{"conversation_id", 112}, {"sticker_id", 2}}, token);
        QCOMPARE(DevJson::text(reply.data()["last_message"], "sticker_title"), QStringLiteral("Gold star"));
        reply = get("chatReactionTypes", token);
        QCOMPARE(DevJson::text(reply.data()["items"][0], "key"), QStringLiteral("like"));
        // One type comes with the site's own picture, at an address the client may fetch.
        QString picture;
        for (const Json& type : reply.data()["items"])
            if (DevJson::text(type, "key") == u"yay") picture = DevJson::text(type, "image_url");
        // If no type has the key, picture stays empty and this check fails, so a missing entry
        // does not pass unnoticed.
        QVERIFY2(picture.startsWith(QStringLiteral("http://127.0.0.1:")), qPrintable(picture));
        // The address has to lead to a real picture, so it is fetched as well, again without
        // headers.
        QVERIFY(send("GET", picture, Headers{}).body.startsWith("<svg"));
    }

    // Contacts page like conversations, 20 and then the remaining 4, and a query narrows both
    // lists by text.
    void searchAndContacts() {
        const QString token = server->issueToken("maya");
        Reply reply = get("chatConversationsSearch", token, "query=hike");
        QCOMPARE(int(reply.data()["items"].size()), 1);
        QCOMPARE(reply.data()["items"][0]["conversation_id"], Json(103));
        reply = get("chatContacts", token);
        QCOMPARE(int(reply.data()["items"].size()), 20);
        QCOMPARE(reply.data()["has_more"], Json(true));
        QCOMPARE(int(get("chatContacts", token, "offset=20").data()["items"].size()), 4);
        reply = get("chatContacts", token, "query=lena");
        QCOMPARE(int(reply.data()["items"].size()), 1);
        const Json& lena = reply.data()["items"][0];
        // A contact entry names the conversation that already exists with the member, so the
        // client can open it directly.
        QCOMPARE(lena["conversation_id"], Json(101));
        QCOMPARE(lena["can_send_messages"], Json(true));
        reply = get("chatContacts", token, "query=viktor");
        // A member who cannot be written to is still found and is marked as such.
        QCOMPARE(reply.data()["items"][0]["can_send_messages"], Json(false));
    }

    void seededStoriesAndAmbientMessages() {
        const QString maya = server->issueToken("maya");
        const Reply stories = get("storiesList", maya);
        QCOMPARE(stories.data()["has_my_story"], Json(true));
        // Seen and unseen photos, videos and text stories of others; viewers and reactions on Maya's own.
        QSet<QString> others;
        qint64 ownViews = 0, ownReactions = 0;
        for (const Json& group : stories.data()["items"]) {
            // Maya is user 1; her own stories are counted by views and reactions, those of others
            // by kind and state.
            const bool own = group["owner_user_id"] == Json(1);
            for (const Json& item : group["items"]) {
                if (own) {
                    ownViews += item["views_count"].get<qint64>();
                    ownReactions += item["reactions_count"].get<qint64>();
                } else {
                    others << DevJson::text(item, "type") + (item["viewer_has_viewed"] == Json(true) ? "-seen" : "-unseen");
                }
            }
        }
        // Three kinds in two states make six combinations, and each has to be in the seed; the
        // kind is printed when one is missing.
        for (const char* kind : {"photo", "video", "text"}) {
            QVERIFY2(others.contains(QString::fromLatin1(kind) + "-seen"), kind);
            QVERIFY2(others.contains(QString::fromLatin1(kind) + "-unseen"), kind);
        }
        QVERIFY(ownViews >= 3 && ownReactions >= 2);

        // Someone writes to Maya, who signed in last, in one of her one-to-one conversations.
        const qint64 id = server->postAmbientMessage();
        QVERIFY(id > 0);
        const Reply rows = get("chatConversations", maya);
        // The new message has lifted its conversation to the top, and the row is unseen because
        // maya has not opened it.
        const Json& row = rows.data()["items"][0];
        QCOMPARE(row["last_message"]["message_id"], Json(id));
        QCOMPARE(row["seen"], Json(false));
    }

    // Two journeys in one test: maya publishes a story that lena views and answers, and then maya
    // takes a support ticket from creation to closing.
    void storiesAndSupport() {
        const QString maya = server->issueToken("maya");
        const QString lena = server->issueToken("lena");
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="file"; filename="story.png")");
        // Takes the picture from the server's own seeded media, so no file is needed beside the
        // test. The entry must exist, since the result of find is used at once.
        part.setBody(server->store().media.find("uploads/samples/meadow.png")->bytes);
        multipart->append(part);
        const QString source = DevJson::text(send("POST", url("chatUploadPhoto"), signedHeaders(maya), {}, {}, multipart).data(), "source");
        Reply reply = post("storiesPublish", Json{{"message", "Picnic"}, {"photos", Json::array({Json{{"source", DevJson::u8(source)}}})},
                                                  {"videos", Json::array()}}, maya);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.data()["has_my_story"], Json(true));
        // Maya's own stories form the first group, and the newest item is the last in it. A copy
        // is kept, because reply is assigned again while the ids are still needed.
        const Json mine = reply.data()["items"][0]["items"].back();
        QCOMPARE(DevJson::text(mine, "text"), QStringLiteral("Picnic"));
        // A story can hold several media, so viewing and replying name both the story and the
        // item.
        const Json ids{{"story_id", mine["story_id"]}, {"story_media_id", mine["story_media_id"]}};

        reply = post("storiesView", ids, lena);
        QCOMPARE(reply.data()["views_count"], Json(1));
        Json replyBody = ids;
        replyBody["message"] = "Looks lovely";
        QCOMPARE(post("storiesReply", replyBody, lena).status, 200);
        // A reply to a story arrives as a message in the chat of the two members, with its own
        // type and a link back to the story.
        reply = get("chatConversation", maya, "conversation_id=101");
        const Json& last = reply.data()["conversation"]["messages"].back();
        QCOMPARE(DevJson::text(last, "message_type"), QStringLiteral("story_reply"));
        QCOMPARE(last["story_id"], mine["story_id"]);
        const QString query = QStringLiteral("story_id=%1&story_media_id=%2&offset=0")
                                  .arg(DevJson::text(mine, "story_id"), DevJson::text(mine, "story_media_id"));
        QCOMPARE(int(get("storiesViewers", maya, query).data()["items"].size()), 1);
        // The list of viewers is for the owner; lena is refused although she is one of the
        // viewers.
        QCOMPARE(get("storiesViewers", lena, query).status, 403);

        reply = get("supportTickets", maya, "page=1&results=20");
        QCOMPARE(int(reply.data()["items"].size()), 20);
        QCOMPARE(reply.data()["has_more"], Json(true));
        reply = post("supportTicketCreate", Json{{"subject", "Help"}, {"text", "<b>bold</b> question"}}, maya);
        const QString ticket = DevJson::text(reply.data(), "ticket_id");
        QVERIFY(!ticket.isEmpty());
        QCOMPARE(post("supportTicketReply", Json{{"text", "more detail"}}, maya, "/" + ticket).status, 200);
        reply = get("supportTickets", maya, {}, "/" + ticket);
        // The text is escaped before it is wrapped into a paragraph, so markup typed by the member
        // is shown as characters and has no effect.
        QCOMPARE(DevJson::text(reply.data()["ticket"], "parsed_text"), QStringLiteral("<p>&lt;b&gt;bold&lt;/b&gt; question</p>"));
        QCOMPARE(int(reply.data()["replies"].size()), 1);
        QCOMPARE(post("supportTicketUpdate", Json{{"status", "closed"}}, maya, "/" + ticket).status, 200);
        // A closed ticket takes no more replies, even from its owner; the same request was
        // accepted before it was closed.
        QCOMPARE(post("supportTicketReply", Json{{"text", "again"}}, maya, "/" + ticket).status, 403);
        // For another member the ticket answers 404, as if it did not exist.
        QCOMPARE(get("supportTickets", lena, {}, "/" + ticket).status, 404);
    }

    // Fills a conversation with 10000 messages and returns its id. Opening it must still load 30
    // messages, while the total and has_more tell the client about the rest.
    void generatedConversationForBenchmarks() {
        const qint64 id = server->generateMessages(10000);
        const QString token = server->issueToken("maya");
        const Reply reply = get("chatConversation", token, QStringLiteral("conversation_id=%1").arg(id));
        QCOMPARE(reply.data()["conversation"]["messages_count"], Json(10000));
        QCOMPARE(int(reply.data()["conversation"]["messages"].size()), 30);
        QCOMPARE(reply.data()["conversation"]["has_more"], Json(true));
    }

    // Starts the server as a separate program and uses nothing but its printed address and the
    // client configuration it writes. The in-process server from init is also running, but on a
    // port of its own.
    void runsAsAProcess() {
        QTemporaryDir dir;
        const QString configPath = dir.filePath("deployment.json");
        QProcess process;
        process.setProgram(QStringLiteral(VELMOR_BIN_DIR "/velmor-devserver"));
        // With port 0 the address is not known in advance and has to be read from the output
        // below. Key and secret are set here so that they can be recognised in the file.
        process.setArguments({"--port", "0", "--write-client-config", configPath, "--api-key", "test-key",
                              "--signing-secret", "test-secret", "--generate-messages", "50", "--quiet"});
        process.start();
        QVERIFY(process.waitForStarted());
        QString listening;
        QElapsedTimer clock;
        clock.start();
        // Waits in steps of at most 200 ms until the address appears or 15 seconds have passed. If
        // it does not appear, listening stays empty and the check after the loop fails.
        while (listening.isEmpty() && clock.elapsed() < 15000) {
            process.waitForReadyRead(200);
            // Output may arrive in pieces, so a line is read only when it is complete.
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                // The prefix is 13 characters long, the last one a space, so what remains is the
                // address alone.
                if (line.startsWith("listening on ")) listening = line.mid(13);
            }
        }
        QVERIFY2(listening.startsWith("http://127.0.0.1:"), qPrintable(listening));

        QFile file(configPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Json config = DevJson::parse(file.readAll());
        QCOMPARE(DevJson::text(config, "baseUrl"), listening);
        QCOMPARE(DevJson::text(config, "apiKey"), QStringLiteral("test-key"));
        QCOMPARE(DevJson::text(config, "signingSecret"), QStringLiteral("test-secret"));
        QCOMPARE(int(config["endpoints"].size()), 50);

        const QByteArray timestamp = nowText();
        // The endpoints in the file are paths that follow the base address. The signature uses the
        // secret given on the command line and not that of the in-process server, so a 200 shows
        // that the options took effect.
        const Reply reply = send("GET", listening + DevJson::text(config["endpoints"], "appSettings"),
                                 Headers{"test-key", timestamp, sign(timestamp, "test-secret"), {}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(DevJson::text(reply.data()["settings"], "appName"), QStringLiteral("Velmor Chat Demo"));
        // Asks the program to stop; it has five seconds to go by itself.
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
    }
};

// The tests need an event loop for the network but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TstDevServer)
#include "tst_dev_server.moc"
