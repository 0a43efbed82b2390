/*
 * Runs a demo HTTP backend for a chat client, holding its data in one in-memory store that five
 * API objects share by reference. A request enters at handle(), which serves media, profile pages
 * and admin routes itself and resolves other addresses to an endpoint key. Planned or random
 * faults may then replace or delay the normal path, which goes through dispatch() to answer(),
 * where the security checks run before the API objects are asked in turn. init() must build the
 * store before the APIs, and the base URL is known only once listen() has succeeded. Timers add
 * background calls, messages and automatic replies to the same store.
 */
#include "dev_server.h"

#include "dev_account_api.h"
#include "dev_api_reply.h"
#include "dev_call_api.h"
#include "dev_chat_api.h"
#include "dev_http_listener.h"
#include "dev_route_table.h"
#include "dev_seed_loader.h"
#include "dev_server_store.h"
#include "dev_story_api.h"
#include "dev_support_api.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QTimer>

#include <cstdio>

using U = DevJson;

namespace {

// Endpoints that work without a session.
bool isPublicKey(const QString& key) {
    // A key listed here is excused only from the session check; the API key, timestamp and
    // signature are still required.
    static const QSet<QString> keys = {"appSettings", "authSignIn", "authSignUp", "authTwoFactorVerify"};
    return keys.contains(key);
}

// Upload bodies are left unparsed by answer(), since they need not be JSON; every key with this
// prefix gets that treatment.
bool isUploadKey(const QString& key) { return key.startsWith(QLatin1String("chatUpload")); }

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    // Unequal lengths are settled first, because the loop below indexes both arrays with the size
    // of the first.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Each XOR is zero only for equal bytes, and OR keeps any difference found: 'a' and 'b' give
    // 3, so diff stays nonzero whatever follows.
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

// Carries the reply's status over to HTTP, so the status line follows the reply and the envelope
// becomes the body; the content type stays at the response's default.
DevHttpResponse jsonResponse(const DevApiReply& reply) {
    DevHttpResponse response;
    response.status = reply.httpStatus;
    response.body = DevJson::dump(reply.envelope);
    return response;
}

QString htmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

DevServer::DevServer(QObject* parent) : QObject(parent) { init(DevSeedLoader::embeddedSeed()); }

DevServer::DevServer(const Json& seed, QObject* parent) : QObject(parent) { init(seed); }

DevServer::~DevServer() = default;

// Shared by both constructors. A bad seed does not stop construction: the reason is kept in
// loadError and the server still gets its listener.
void DevServer::init(const Json& seed) {
    // Registers the compiled-in resources by hand, which Qt needs when they are linked from a
    // static library.
    Q_INIT_RESOURCE(devserver);
    // The store comes first because every API object below is given a reference to it, so it must
    // also outlive their use.
    data = std::make_unique<DevServerStore>();
    routes = std::make_unique<DevRouteTable>(DevRouteTable::embeddedEndpoints());
    accounts = std::make_unique<DevAccountApi>(*data);
    chat = std::make_unique<DevChatApi>(*data);
    callsApi = std::make_unique<DevCallApi>(*data);
    stories = std::make_unique<DevStoryApi>(*data);
    support = std::make_unique<DevSupportApi>(*data);
    // Links a message sent through the chat API to the automatic reply. The hook is set once and
    // reads the autoReply switch at each call, so toggling the switch needs no new hook.
    chat->onMessageSent = [this](qint64 conversationId, qint64 senderId) { scheduleAutoReply(conversationId, senderId); };
    // Credentials are drawn anew for each server, so a client needs the configuration of this very
    // run unless setCredentials() replaces them.
    key = QStringLiteral("vdk_") + data->randomHex(16);
    secret = data->randomHex(32);
    // Guarantees that a failed load leaves a nonempty loadError, even when the loader gave no
    // message.
    if (!DevSeedLoader::load(seed, *data, &loadError) && loadError.isEmpty()) loadError = QStringLiteral("invalid seed");
    // Stories and support read their own parts of the seed, after the shared store has been
    // filled.
    stories->loadSeed(seed);
    support->loadSeed(seed);
    listener = new DevHttpListener(
        [this](DevHttpConnection* connection, DevServerRequest request) { handle(connection, std::move(request)); }, this);
}

Json DevServer::embeddedSeed() {
    // This function is static and may be called with no server built yet, so it registers the
    // resources itself; repeating the registration does no harm.
    Q_INIT_RESOURCE(devserver);
    return DevSeedLoader::embeddedSeed();
}

// Returns nothing on failure and explains why in error, which may be null. Only the outer form is
// checked here; whether the contents are usable is decided when the seed is loaded.
std::optional<Json> DevServer::readSeedFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    Json seed = DevJson::parse(file.readAll());
    // A discarded value means the text did not parse. Valid JSON such as an array or a number is
    // refused too, because a seed is read by its named members.
    if (seed.is_discarded() || !seed.is_object()) {
        if (error) *error = QStringLiteral("%1 is not a JSON object").arg(path);
        return std::nullopt;
    }
    return seed;
}

bool DevServer::listen(quint16 port) {
    if (!listener->listen(port)) return false;
    data->setBaseUrl(baseUrl());
    return true;
}

void DevServer::close() { listener->close(); }

quint16 DevServer::port() const { return listener->port(); }

QString DevServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

QString DevServer::errorString() const { return listener->errorString(); }

// Takes effect with the next request, as the checks read both values each time. A client
// configuration written earlier keeps the old pair and is refused from then on.
void DevServer::setCredentials(const QString& apiKey, const QString& signingSecret) {
    key = apiKey;
    secret = signingSecret;
}

// Gathers what a client needs to reach this server and sign its requests. Call it after listen(),
// or the base URL will not hold the listening port.
Json DevServer::clientConfigJson() const {
    return Json{{"baseUrl", U::u8(baseUrl())},
                {"apiKey", U::u8(key)},
                {"signingSecret", U::u8(secret)},
                {"endpoints", routes->endpoints()}};
}

// Writes through QSaveFile, which fills a temporary file and swaps it into place on commit, so a
// reader never meets a half-written configuration and a failure leaves the old file as it was.
bool DevServer::writeClientConfig(const QString& path, QString* error) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The file holds the run's secret: readable by its owner only.
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    // Set before the secret is written, so the contents never lie in a file with wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QByteArray::fromStdString(clientConfigJson().dump(2)) + '\n');
    // commit() also reports an earlier failed write, which is why the result of write() is not
    // tested separately.
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

const Json& DevServer::endpoints() const { return routes->endpoints(); }

QString DevServer::endpointUrl(const QString& endpointKey) const {
    return baseUrl() + U::text(routes->endpoints(), endpointKey.toUtf8().constData());
}

// Returns copies in order of arrival, so later requests cannot change the result. Media, profile
// and admin requests are recorded before routing and get no endpoint key from handle(); old
// entries may have been trimmed by record().
std::vector<DevServerRequest> DevServer::requestsFor(const QString& endpointKey) const {
    std::vector<DevServerRequest> out;
    for (const DevServerRequest& request : received) {
        if (request.endpointKey == endpointKey) out.push_back(request);
    }
    return out;
}

// Replaces any fault already set for this key, along with its remaining count, so faults for one
// endpoint do not queue up.
void DevServer::setFault(const QString& endpointKey, const DevServerFault& fault) { faults.insert(endpointKey, fault); }

void DevServer::clearFault(const QString& endpointKey) { faults.remove(endpointKey); }

QString DevServer::twoFactorCode() const { return data->twoFactorCode; }

// Gives 0 for an unknown login; callers such as issueToken() treat 0 as no member.
qint64 DevServer::memberId(const QString& userNameOrEmail) const {
    const DevMember* m = data->memberByLogin(userNameOrEmail);
    return m ? m->id : 0;
}

// Opens a session without a password or a two-factor code. An unknown login gives an empty string
// and no session.
QString DevServer::issueToken(const QString& userNameOrEmail) {
    const qint64 id = memberId(userNameOrEmail);
    return id ? data->issueSession(id) : QString();
}

// An id of 0 means "choose for me". The callee is settled first because the choice of caller
// depends on it. Returns the new call's id as text, or an empty string when no valid pair is
// found.
QString DevServer::simulateIncomingCall(qint64 fromUserId, qint64 toUserId, bool video) {
    // Prefers the member who signed in last, then falls back to the first member in the store's
    // order.
    if (toUserId == 0) toUserId = data->lastSignedInMember();
    if (toUserId == 0 && !data->members().empty()) toUserId = data->members().begin()->first;
    if (fromUserId == 0) {
        // Someone the callee talks to one-to-one, most recent first.
        qint64 newest = -1;
        // Searches one-to-one conversations with at least one message and keeps the one whose last
        // message has the highest id. If last messages have ids 12, 40 and 31, the other member of
        // the second becomes the caller, unless either side has blocked the other.
        for (const auto& [id, c] : data->conversations()) {
            if (c.group || !c.hasMember(toUserId) || !c.lastMessage()) continue;
            const qint64 other = c.otherMember(toUserId);
            if (c.lastMessage()->id > newest && !data->hasBlocked(toUserId, other) && !data->hasBlocked(other, toUserId)) {
                newest = c.lastMessage()->id;
                fromUserId = other;
            }
        }
    }
    // Also catches the case where the search found nobody and fromUserId is still 0. A member
    // cannot call themselves.
    if (!data->member(fromUserId) || !data->member(toUserId) || fromUserId == toUserId) return {};
    const DevConversation* c = data->oneToOne(fromUserId, toUserId);
    // The call is tied to the pair's existing conversation, or to 0 when they have none; no
    // conversation is created for it here.
    const DevCall& call = data->createCall(fromUserId, toUserId, video, c ? c->id : 0);
    return QString::number(call.id);
}

// False only when the id is not a number or names no call. The status text itself is not checked:
// anything but "answered" and "ringing" is taken as an end status and handed to finishCall().
bool DevServer::setCallStatus(const QString& callId, const QString& status) {
    const auto id = U::parseInteger(callId);
    DevCall* call = id ? data->call(*id) : nullptr;
    if (!call) return false;
    if (status == QLatin1String("answered")) {
        call->status = status;
        // The answer time is stamped here because only this branch marks the start of the talk;
        // going back to "ringing" leaves an earlier stamp in place.
        call->answeredAt = data->now();
    } else if (status == QLatin1String("ringing")) {
        call->status = status;
    } else {
        data->finishCall(*call, status);
    }
    return true;
}

// Posts straight to the store, not through the chat API object that carries the onMessageSent
// hook. Returns the message id, or 0 when the conversation is unknown, the sender is not in it or
// the text is blank.
qint64 DevServer::postMessageAs(qint64 fromUserId, qint64 conversationId, const QString& text) {
    DevConversation* c = data->conversation(conversationId);
    if (!c || !c->hasMember(fromUserId) || text.trimmed().isEmpty()) return 0;
    DevMessage m;
    m.userId = fromUserId;
    m.text = text.trimmed();
    return data->postMessage(conversationId, std::move(m)).id;
}

// A negative count is raised to 0 before it reaches the loader.
qint64 DevServer::generateMessages(int count) { return DevSeedLoader::generateMessages(*data, std::max(0, count)); }

// One switch covers both kinds of answer: text replies from scheduleAutoReply() and the calls
// API's own answering.
void DevServer::setAutoReply(bool enabled) {
    autoReply = enabled;
    callsApi->autoAnswer = enabled;
}

void DevServer::setDeclineCalls(bool enabled) { callsApi->declineCalls = enabled; }

// Starts, retunes or stops a repeating timer held by the caller's pointer. The action is connected
// only when the timer is first made, so later calls change just the interval and their action is
// ignored; each timer must therefore keep to one job.
void DevServer::repeatEvery(QTimer*& timer, int intervalSeconds, std::function<void()> action) {
    if (intervalSeconds <= 0) {
        // The timer is stopped but kept, so its connection is still there for a later restart.
        if (timer) timer->stop();
        return;
    }
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, std::move(action));
    }
    // Restarting begins a full new wait, even if the old one was nearly over. The product is an
    // int of milliseconds, so the interval must stay at or below 2147483 seconds.
    timer->start(intervalSeconds * 1000);
}

void DevServer::setAmbientCalls(int intervalSeconds) {
    repeatEvery(ambientCallTimer, intervalSeconds, [this] { ringSignedInMember(); });
}

// Rings the last signed-in member unless they already take part in an open call, as caller or
// callee. Returns an empty string when nobody rings.
QString DevServer::ringSignedInMember() {
    const qint64 viewer = data->lastSignedInMember();
    if (viewer == 0) return {};
    // Call states are brought up to date first, so the test for an open call below does not rest
    // on stale ones.
    data->advanceCalls();
    for (const auto& [id, call] : data->calls) {
        if (call.isOpen() && (call.callerId == viewer || call.calleeId == viewer)) return {};
    }
    // Even turns ring as video and odd ones as voice. Turns skipped above do not advance the
    // counter, so the two kinds keep alternating.
    return simulateIncomingCall(0, viewer, ambientCallTurn++ % 2 == 0);
}

void DevServer::setAmbientMessages(int intervalSeconds) {
    repeatEvery(ambientTimer, intervalSeconds, [this] { postAmbientMessage(); });
}

// Writes one filler message to the last signed-in member from somebody they share a one-to-one
// conversation with. Returns 0 when there is no viewer, no suitable conversation or no phrase.
qint64 DevServer::postAmbientMessage() {
    const qint64 viewer = data->lastSignedInMember();
    std::vector<std::pair<qint64, qint64>> threads;  // conversation, the other member
    for (const auto& [id, c] : data->conversations()) {
        if (c.group || !c.hasMember(viewer)) continue;
        const qint64 other = c.otherMember(viewer);
        // A block in either direction takes the conversation out of the rotation.
        if (data->hasBlocked(viewer, other) || data->hasBlocked(other, viewer)) continue;
        threads.emplace_back(id, other);
    }
    if (viewer == 0 || threads.empty() || data->fillerPhrases.isEmpty()) return 0;
    const int turn = ambientTurn++;
    // One counter walks both lists. With 3 conversations and 5 phrases, turn 4 takes conversation
    // index 1 and phrase index 4, and turn 5 takes indexes 2 and 0.
    const auto& [conversationId, other] = threads[size_t(turn) % threads.size()];
    return postMessageAs(other, conversationId, data->fillerPhrases.at(turn % data->fillerPhrases.size()));
}

// Answers a sent message on behalf of the other member, in one-to-one conversations only, since a
// group has no single other member to speak for.
void DevServer::scheduleAutoReply(qint64 conversationId, qint64 senderId) {
    if (!autoReply) return;
    const DevConversation* c = data->conversation(conversationId);
    if (!c || c->group) return;
    const qint64 other = c->otherMember(senderId);
    static const QStringList replies = {
        QStringLiteral("Sounds good! 👍"),
        QStringLiteral("Haha, love it 😄"),
        QStringLiteral("Let me check and get back to you."),
        QStringLiteral("On my way!"),
        QStringLiteral("Thanks for the update 🙏"),
        QStringLiteral("Oh nice, tell me more"),
    };
    // The text is chosen when the message is sent, not when the reply is due, so quick messages in
    // a row get successive replies from the list.
    const QString text = replies.at(autoReplyTurn++ % replies.size());
    // Only ids and text are captured, because a pointer to the conversation might not last through
    // the 2.5 seconds; postMessageAs() looks it up again. With this as context, the timer dies
    // with the server. A reply already waiting is still posted after autoReply is switched off.
    QTimer::singleShot(2500, this, [this, conversationId, other, text] { postMessageAs(other, conversationId, text); });
}

void DevServer::record(const DevServerRequest& request) {
    // Drops the oldest tenth in one go, so trimming is not repeated for every request at the
    // limit. With a limit of 1000, the first 100 go and there is room for 100 more.
    if (received.size() >= maxRecordedRequests) received.erase(received.begin(), received.begin() + maxRecordedRequests / 10);
    received.push_back(request);
}

// The single exit for complete responses: it logs, responds and then emits requestHandled. Faults
// that drop the connection or write raw bytes bypass it and so emit no signal here.
void DevServer::send(DevHttpConnection* connection, const DevServerRequest& request, const DevHttpResponse& response) {
    if (verbose) {
        std::printf("%s %s -> %d\n", qPrintable(request.method), qPrintable(request.path), response.status);
        // Flushed at once so that each line shows up promptly when the output is piped or
        // redirected.
        std::fflush(stdout);
    }
    connection->respond(response);
    emit requestHandled(request.endpointKey, response.status);
}

// Sorts a request by path and records it before any answer goes out, so even one that is later
// dropped can be found in the log. The three prefixes come before the route table and are never
// subject to faults.
void DevServer::handle(DevHttpConnection* connection, DevServerRequest request) {
    if ((request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD")) &&
        request.path.startsWith(QLatin1String("/uploads/"))) {
        record(request);
        send(connection, request, serveMedia(request));
        return;
    }
    if (request.method == QLatin1String("GET") && request.path.startsWith(QLatin1String("/profile/"))) {
        record(request);
        send(connection, request, profilePage(request));
        return;
    }
    if (request.path.startsWith(QLatin1String("/__dev/"))) {
        record(request);
        send(connection, request, adminRoute(request));
        return;
    }
    // Routes are matched on the target as sent, up to the first question mark; a target without
    // one is used whole. For instance, "/a/b?x=1" is resolved as "/a/b".
    const QByteArray rawPath = request.rawTarget.left(request.rawTarget.indexOf('?') < 0 ? request.rawTarget.size()
                                                                                         : request.rawTarget.indexOf('?'));
    const std::optional<DevRoute> route = routes->resolve(rawPath);
    if (route) {
        // The key is filled in before record(), because requestsFor() searches the log by it, and
        // before answer(), which picks the handler by it.
        request.endpointKey = route->key;
        request.routeId = route->id;
        request.routeAction = route->action;
    }
    record(request);
    if (!route) {
        send(connection, request, jsonResponse(DevApiReply::error(404, QStringLiteral("No endpoint at this address."))));
        return;
    }
    // Checked ahead of the faults, so a request with a wrong method does not use up a planned
    // fault.
    if (!DevRouteTable::allows(*route, request.method)) {
        send(connection, request, jsonResponse(DevApiReply::error(405, QStringLiteral("This method is not allowed here."))));
        return;
    }
    auto fault = faults.find(route->key);
    if (fault == faults.end()) {
        // Random faults apply only to endpoints with no planned fault. If the draw spares the
        // request, it takes the normal path.
        if (!playRandomFault(connection, request)) dispatch(connection, request);
        return;
    }
    // Copied because the entry may be erased on the next line while the fault still has to be
    // played.
    const DevServerFault played = fault.value();
    // A count of 2 hits two requests and then removes itself; zero or less never runs out. The
    // count drops on arrival, not after the delay, so requests that come in meanwhile see the new
    // value.
    if (fault->count > 0 && --fault->count == 0) faults.erase(fault);
    if (played.delayMs > 0) {
        // The client may hang up during the wait and the connection may be deleted; the guard then
        // turns null and nothing is played.
        QPointer<DevHttpConnection> guard(connection);
        QTimer::singleShot(played.delayMs, this, [this, guard, request, played] {
            if (guard) applyFault(guard, request, played);
        });
        return;
    }
    applyFault(connection, request, played);
}

// Plays one fault on a connection. Any delay has already passed in handle(), and no credentials
// have been checked yet, so the kinds that do not call answer() act the same for any caller.
void DevServer::applyFault(DevHttpConnection* connection, const DevServerRequest& request, const DevServerFault& fault) {
    switch (fault.kind) {
    // The waiting was the whole fault, so the request now gets its normal answer.
    case DevServerFault::Kind::Delay:
        dispatch(connection, request);
        return;
    // Closes without running the request, so the store stays unchanged.
    case DevServerFault::Kind::Drop:
        if (verbose) {
            std::printf("%s %s -> dropped\n", qPrintable(request.method), qPrintable(request.path));
            std::fflush(stdout);
        }
        connection->drop();
        return;
    // Runs the request with all its effects and throws the reply away. The client cannot tell this
    // from a plain drop, which makes it a test of repeated sends.
    case DevServerFault::Kind::AnswerThenDrop:
        (void)answer(request);
        connection->drop();
        return;
    // Promises the full length and then sends it a byte at a time: 1024 bytes at 1000 ms each take
    // about 17 minutes.
    case DevServerFault::Kind::Drip:
        connection->writeRaw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                             QByteArray::number(fault.bodyBytes) + "\r\n\r\n");
        drip(connection, fault.bodyBytes, fault.intervalMs);
        return;
    // Sends the whole body without declaring its length, so the client learns its size only by
    // reading. The body is built in memory first, so a large bodyBytes costs that much here too.
    case DevServerFault::Kind::Flood:
        connection->writeRaw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" +
                                 QByteArray(fault.bodyBytes, ' '),
                             true);
        return;
    // Declares a length and sends no body at all, leaving the client waiting for bytes that do not
    // come from here.
    case DevServerFault::Kind::Declare:
        connection->writeRaw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                             QByteArray::number(fault.bodyBytes) + "\r\n\r\n");
        return;
    case DevServerFault::Kind::Status: {
        DevHttpResponse response;
        response.status = fault.status;
        response.contentType = fault.contentType;
        response.headers = fault.headers;
        // An empty fault body means "use the usual error envelope", so this kind cannot send a
        // truly empty body; the Empty shape of WrongShape serves for that.
        response.body = fault.body.isEmpty()
                            ? DevJson::dump(DevApiReply::error(fault.status, QStringLiteral("Injected failure.")).envelope)
                            : fault.body;
        send(connection, request, response);
        return;
    }
    // Leaves the status at the response's default and spoils only the body, so a client that looks
    // at the status alone is not warned.
    case DevServerFault::Kind::WrongShape: {
        DevHttpResponse response;
        switch (fault.shape) {
        case DevServerFault::Shape::DataText:
            response.body = R"({"status":"success","message":"OK","data":"unexpected text"})";
            break;
        case DevServerFault::Shape::ItemsText:
            response.body = R"({"status":"success","message":"OK","data":{"items":"unexpected text","messages":"unexpected text"}})";
            break;
        case DevServerFault::Shape::NonJson:
            response.contentType = "text/html; charset=utf-8";
            response.body = "<html><body><h1>Bad gateway</h1></body></html>";
            break;
        case DevServerFault::Shape::Empty:
            break;
        case DevServerFault::Shape::JsonArray:
            response.body = R"([{"status":"success"}])";
            break;
        }
        send(connection, request, response);
        return;
    }
    }
}

void DevServer::setRandomFaults(double dropAfter, double internalError, quint32 seed) {
    randomDropAfter = std::clamp(dropAfter, 0.0, 1.0);
    // The second chance is limited to what the first leaves, so the two ranges never exceed 1
    // together: 0.7 and 0.6 become 0.7 and 0.3.
    randomInternalError = std::clamp(internalError, 0.0, 1.0 - randomDropAfter);
    // The same seed and the same order of requests give the same faults again. The counters
    // restart as well, so they describe this setting only.
    randomFaultDraws.seed(seed);
    randomCounts = RandomFaultCounts();
}

// Returns true when it has dealt with the request, and the caller must then not answer it. With
// both chances at zero it neither draws nor counts.
bool DevServer::playRandomFault(DevHttpConnection* connection, const DevServerRequest& request) {
    if (randomDropAfter <= 0 && randomInternalError <= 0) return false;
    ++randomCounts.requests;
    // One draw decides between all outcomes by range. With chances 0.2 and 0.1, a draw of 0.15
    // answers and drops, 0.25 gives an internal error and 0.5 lets the request through.
    const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(randomFaultDraws);
    if (draw < randomDropAfter) {
        ++randomCounts.droppedAfter;
        DevServerFault fault = DevServerFault::answerThenDrop();
        applyFault(connection, request, fault);
        return true;
    }
    // The request is never run in this case, so unlike the drop above it leaves the store
    // unchanged.
    if (draw < randomDropAfter + randomInternalError) {
        ++randomCounts.internalErrors;
        DevHttpResponse response;
        response.status = 500;
        response.contentType = "application/json; charset=utf-8";
        response.body = R"({"status":"error","message":"Internal server error.","data":null})";
        send(connection, request, response);
        return true;
    }
    return false;
}

// Reports the server's state so that a test can compare it with what the client believes. The
// marker narrows messages to those whose text contains it, and an empty marker keeps them all;
// calls, tickets and fault counts are always complete.
Json DevServer::snapshot(const QString& marker) const {
    Json messages = Json::array();
    for (const auto& [id, conversation] : data->conversations()) {
        for (const DevMessage& m : conversation.messages) {
            if (!marker.isEmpty() && !m.text.contains(marker)) continue;
            messages.push_back(Json{{"id", m.id},
                                    {"conversation_id", m.conversationId},
                                    {"user_id", m.userId},
                                    {"text", U::u8(m.text)},
                                    {"edited", m.edited}});
        }
    }
    Json calls = Json::array();
    for (const auto& [id, call] : data->calls) {
        calls.push_back(Json{{"id", call.id},
                             {"caller_id", call.callerId},
                             {"callee_id", call.calleeId},
                             {"status", U::u8(call.status)}});
    }
    return Json{{"messages", messages},
                {"calls", calls},
                {"tickets", support->snapshot()},
                {"random_faults", Json{{"requests", randomCounts.requests},
                                       {"dropped_after", randomCounts.droppedAfter},
                                       {"internal_errors", randomCounts.internalErrors}}}};
}

// Sends one space per interval and schedules itself for the rest, so the event loop stays free for
// other connections. It ends when the count reaches zero or the connection is gone.
void DevServer::drip(DevHttpConnection* connection, qint64 bytesLeft, int intervalMs) {
    if (bytesLeft <= 0) return;
    QPointer<DevHttpConnection> guard(connection);
    QTimer::singleShot(intervalMs, this, [this, guard, bytesLeft, intervalMs] {
        // Both tests are needed: the object may have been deleted, or it may still exist with its
        // connection closed.
        if (!guard || !guard->isOpen()) return;
        guard->writeRaw(" ");
        drip(guard, bytesLeft - 1, intervalMs);
    });
}

void DevServer::dispatch(DevHttpConnection* connection, const DevServerRequest& request) {
    send(connection, request, jsonResponse(answer(request)));
}

bool DevServer::checkApiKey(const DevServerRequest& request) const {
    // An empty configured key matches nothing, so a request with an empty header cannot pass on
    // equality.
    return !key.isEmpty() && sameBytes(request.header("x-api-key"), key.toUtf8());
}

// Returns a reply when the request must be refused and nothing when it may go on, with viewerId
// set to the session's member or 0. The checks run from key to timestamp to signature to session,
// and the first failure decides the message.
std::optional<DevApiReply> DevServer::checkSecurity(const DevServerRequest& request, qint64& viewerId) const {
    if (!request.hasHeader("x-api-key")) return DevApiReply::error(401, QStringLiteral("Missing API key."));
    if (!checkApiKey(request)) return DevApiReply::error(401, QStringLiteral("Invalid API key."));

    const QByteArray timestamp = request.header("x-timestamp").trimmed();
    if (timestamp.isEmpty()) return DevApiReply::error(401, QStringLiteral("Missing request timestamp."));
    // Twelve digits at most, so the conversion below cannot overflow; signs, points and inner
    // spaces are refused. "1700000000" passes and "-5" does not.
    bool digitsOnly = timestamp.size() <= 12;
    for (char c : timestamp) digitsOnly = digitsOnly && c >= '0' && c <= '9';
    if (!digitsOnly) return DevApiReply::error(401, QStringLiteral("Invalid request timestamp."));
    // The distance counts in both directions, so a clock that runs ahead is refused just like one
    // that lags. Exactly timestampWindowSeconds away still passes.
    if (std::llabs(data->now() - timestamp.toLongLong()) > timestampWindowSeconds) {
        return DevApiReply::error(401, QStringLiteral("The request timestamp is too old or too far ahead. Check the clock."));
    }

    const QByteArray signature = request.header("x-signature").trimmed();
    if (signature.isEmpty()) return DevApiReply::error(401, QStringLiteral("Missing request signature."));
    // The signed message is the trimmed timestamp text, keyed with the secret. toHex() writes
    // lower-case digits, so a signature in upper case does not match.
    const QByteArray expected =
        QMessageAuthenticationCode::hash(timestamp, secret.toUtf8(), QCryptographicHash::Sha256).toHex();
    if (!sameBytes(signature, expected)) return DevApiReply::error(403, QStringLiteral("Invalid request signature."));

    viewerId = 0;
    const QString token = QString::fromUtf8(request.header("x-auth-token")).trimmed();
    // The token is looked up even for public endpoints, so their handlers can know the viewer when
    // there is one; a stale token does no harm there.
    if (!token.isEmpty()) viewerId = data->sessionMember(token);
    if (isPublicKey(request.endpointKey)) return std::nullopt;
    if (token.isEmpty()) return DevApiReply::error(401, QStringLiteral("Missing session token. Please sign in again."));
    // Covers both a token with no session and a session whose member is no longer in the store.
    if (viewerId == 0 || !data->member(viewerId)) {
        return DevApiReply::error(401, QStringLiteral("Your session has expired. Please sign in again."));
    }
    return std::nullopt;
}

// Runs a request to its reply without touching the connection, which lets the AnswerThenDrop fault
// use it too.
DevApiReply DevServer::answer(const DevServerRequest& request) {
    qint64 viewerId = 0;
    if (auto failure = checkSecurity(request, viewerId)) return *failure;

    Json body = Json::object();
    // Only POST bodies are parsed; otherwise the handlers receive an empty object, as they do for
    // a blank POST body, and need not test for a missing one.
    if (request.method == QLatin1String("POST") && !isUploadKey(request.endpointKey) && !request.body.trimmed().isEmpty()) {
        body = request.json();
        if (body.is_discarded() || !body.is_object()) {
            return DevApiReply::error(400, QStringLiteral("The request body must be a JSON object."));
        }
    }
    const QString& endpointKey = request.endpointKey;
    // Each API object returns nothing for a request it does not take, which passes it on to the
    // next. The first reply wins, so if two objects took the same key, the earlier one would
    // answer.
    if (auto reply = accounts->handle(endpointKey, request, body, viewerId)) return *reply;
    if (auto reply = callsApi->handle(endpointKey, request, body, viewerId)) return *reply;
    if (auto reply = chat->handle(endpointKey, request, body, viewerId)) return *reply;
    if (auto reply = stories->handle(endpointKey, request, body, viewerId)) return *reply;
    if (auto reply = support->handle(endpointKey, request, body, viewerId)) return *reply;
    return DevApiReply::error(404, QStringLiteral("This endpoint is not available on the demo server."));
}

// Lets a test steer the running server. It asks for the API key and POST but does not go through
// checkSecurity(), so no timestamp, signature or session is needed.
DevHttpResponse DevServer::adminRoute(const DevServerRequest& request) {
    if (!checkApiKey(request)) return jsonResponse(DevApiReply::error(401, QStringLiteral("Invalid API key.")));
    if (request.method != QLatin1String("POST")) {
        return jsonResponse(DevApiReply::error(405, QStringLiteral("This method is not allowed here.")));
    }
    Json body = request.body.trimmed().isEmpty() ? Json::object() : request.json();
    if (body.is_discarded() || !body.is_object()) {
        return jsonResponse(DevApiReply::error(400, QStringLiteral("The request body must be a JSON object.")));
    }

    if (request.path == QLatin1String("/__dev/fault")) {
        // "clear" without a key removes every fault. This is tested before the key is looked up,
        // since an empty key would otherwise be turned down as unknown.
        if (U::flag(body, "clear", false) && U::text(body, "key").isEmpty()) {
            clearFaults();
            return jsonResponse(DevApiReply::ok(Json::object(), QStringLiteral("All faults cleared.")));
        }
        const QString endpointKey = U::text(body, "key");
        // Only keys from the route table are accepted, because a fault under any other key would
        // never be met in handle().
        if (!routes->endpoints().contains(U::u8(endpointKey))) {
            return jsonResponse(DevApiReply::error(400, QStringLiteral("Unknown endpoint key.")));
        }
        if (U::flag(body, "clear", false)) {
            clearFault(endpointKey);
            return jsonResponse(DevApiReply::ok(Json::object(), QStringLiteral("Fault cleared.")));
        }
        DevServerFault fault;
        const QString kind = U::text(body, "kind", QStringLiteral("status"));
        if (kind == QLatin1String("status")) fault.kind = DevServerFault::Kind::Status;
        else if (kind == QLatin1String("delay")) fault.kind = DevServerFault::Kind::Delay;
        else if (kind == QLatin1String("wrong_shape")) fault.kind = DevServerFault::Kind::WrongShape;
        else if (kind == QLatin1String("drop")) fault.kind = DevServerFault::Kind::Drop;
        else if (kind == QLatin1String("answer_then_drop")) fault.kind = DevServerFault::Kind::AnswerThenDrop;
        else if (kind == QLatin1String("drip")) fault.kind = DevServerFault::Kind::Drip;
        else if (kind == QLatin1String("flood")) fault.kind = DevServerFault::Kind::Flood;
        else if (kind == QLatin1String("declare")) fault.kind = DevServerFault::Kind::Declare;
        else return jsonResponse(DevApiReply::error(400, QStringLiteral("Unknown fault kind.")));
        // Numbers out of range are pulled to the nearest limit, not refused: a body size of -1
        // becomes 0, and the top is 512 MiB.
        fault.bodyBytes = std::clamp<qint64>(U::integer(body, "body_bytes", 1024), 0, 512 * 1024 * 1024);
        fault.intervalMs = int(std::clamp<qint64>(U::integer(body, "interval_ms", 1000), 1, 60000));
        fault.status = int(std::clamp<qint64>(U::integer(body, "status", 500), 100, 599));
        // A JSON string is sent as its plain text, which allows bodies that are not JSON; any
        // other value is written out as JSON.
        if (body.contains("body")) fault.body = body["body"].is_string() ? QByteArray::fromStdString(body["body"].get<std::string>())
                                                                         : DevJson::dump(body["body"]);
        // An unknown shape falls back to DataText, whereas an unknown kind above is refused.
        const QString shape = U::text(body, "shape", QStringLiteral("data_text"));
        fault.shape = shape == QLatin1String("items_text") ? DevServerFault::Shape::ItemsText
                      : shape == QLatin1String("non_json") ? DevServerFault::Shape::NonJson
                      : shape == QLatin1String("empty")    ? DevServerFault::Shape::Empty
                      : shape == QLatin1String("json_array") ? DevServerFault::Shape::JsonArray
                                                             : DevServerFault::Shape::DataText;
        // Works with every kind, as handle() waits before it plays the fault; two minutes is the
        // most.
        fault.delayMs = int(std::clamp<qint64>(U::integer(body, "delay_ms", 0), 0, 120000));
        fault.count = int(U::integer(body, "count", 1));
        // Zero would count as endless in handle(), so it is read as one time here. A negative
        // count is kept and lasts until the fault is cleared.
        if (fault.count == 0) fault.count = 1;
        setFault(endpointKey, fault);
        return jsonResponse(DevApiReply::ok(Json{{"key", U::u8(endpointKey)}}, QStringLiteral("Fault set.")));
    }
    if (request.path == QLatin1String("/__dev/snapshot")) {
        return jsonResponse(DevApiReply::ok(snapshot(U::text(body, "marker")), QStringLiteral("Snapshot.")));
    }
    if (request.path == QLatin1String("/__dev/incoming-call")) {
        const QString callId = simulateIncomingCall(U::integer(body, "from_user_id", 0), U::integer(body, "to_user_id", 0),
                                                    U::flag(body, "is_video_call", false));
        if (callId.isEmpty()) return jsonResponse(DevApiReply::error(400, QStringLiteral("No such caller or callee.")));
        return jsonResponse(DevApiReply::ok(Json{{"call_id", U::u8(callId)}}, QStringLiteral("Ringing.")));
    }
    if (request.path == QLatin1String("/__dev/call-status")) {
        if (!setCallStatus(U::text(body, "call_id"), U::text(body, "status"))) {
            return jsonResponse(DevApiReply::error(404, QStringLiteral("This call does not exist.")));
        }
        return jsonResponse(DevApiReply::ok(Json::object(), QStringLiteral("Call updated.")));
    }
    // A soak's last minute: nobody rings or writes any more, so what is counted has settled.
    if (request.path == QLatin1String("/__dev/ambient")) {
        // A value left out counts as 0 and stops that traffic: {"calls": 30} rings every 30
        // seconds and ends the messages. The limit of 86400 also keeps the milliseconds in
        // repeatEvery() within an int.
        const qint64 calls = U::integer(body, "calls", 0), messages = U::integer(body, "messages", 0);
        if (calls < 0 || calls > 86400 || messages < 0 || messages > 86400)
            return jsonResponse(DevApiReply::error(400, QStringLiteral("Intervals are seconds from 0 to 86400.")));
        setAmbientCalls(int(calls));
        setAmbientMessages(int(messages));
        return jsonResponse(DevApiReply::ok(Json::object(), QStringLiteral("Ambient traffic set.")));
    }
    if (request.path == QLatin1String("/__dev/message")) {
        const qint64 id = postMessageAs(U::integer(body, "from_user_id", 0), U::integer(body, "conversation_id", 0),
                                        U::text(body, "message"));
        if (id == 0) return jsonResponse(DevApiReply::error(400, QStringLiteral("No such conversation or sender.")));
        return jsonResponse(DevApiReply::ok(Json{{"message_id", id}}, QStringLiteral("Message posted.")));
    }
    return jsonResponse(DevApiReply::error(404, QStringLiteral("No admin route at this address.")));
}

DevHttpResponse DevServer::serveMedia(const DevServerRequest& request) const {
    DevHttpResponse response;
    // Stored paths have no leading slash, so "/uploads/a.png" is looked up as "uploads/a.png".
    const DevMediaStore::Entry* entry = data->media.find(request.path.mid(1));
    if (!entry) {
        response.status = 404;
        response.contentType = "text/plain; charset=utf-8";
        response.body = "Not found\n";
        return response;
    }
    response.contentType = entry->mimeType.toUtf8();
    response.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
    response.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=3600")));
    const qsizetype size = entry->bytes.size();
    // Both ends are inclusive, as in the Range header. An empty entry gives to = -1 and so a
    // length of 0 at the end.
    qsizetype from = 0, to = size - 1;
    const QByteArray range = request.header("range").trimmed();
    // Only a single byte range is honoured; a list of ranges or another unit gets the whole entry
    // with the ordinary status.
    if (range.startsWith("bytes=") && !range.contains(',')) {
        const QByteArray spec = range.mid(6);
        const qsizetype dash = spec.indexOf('-');
        bool okFrom = false, okTo = false;
        if (dash == 0) {
            const qsizetype suffix = spec.mid(1).toLongLong(&okTo);
            // A leading dash asks for the last bytes: of 1000 bytes, "-200" starts at 800, and
            // "-5000" starts at 0.
            if (okTo && suffix > 0) from = std::max<qsizetype>(0, size - suffix);
        } else if (dash > 0) {
            from = spec.left(dash).toLongLong(&okFrom);
            if (spec.size() > dash + 1) {
                const qsizetype end = spec.mid(dash + 1).toLongLong(&okTo);
                // The end is cut to the last byte: with 1000 bytes, "900-5000" gives 900 to 999.
                // An open "900-" keeps the same end from above.
                if (okTo) to = std::min(end, size - 1);
            }
            if (!okFrom || from >= size || from > to) {
                response.status = 416;
                response.headers.append(qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(size)));
                return response;
            }
        }
        response.status = 206;
        response.headers.append(qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(from) + '-' +
                                                                 QByteArray::number(to) + '/' + QByteArray::number(size)));
    }
    // The +1 turns the inclusive ends into a length: 900 to 999 is 100 bytes.
    response.body = entry->bytes.mid(from, to - from + 1);
    return response;
}

DevHttpResponse DevServer::profilePage(const DevServerRequest& request) const {
    DevHttpResponse response;
    response.contentType = "text/html; charset=utf-8";
    // Everything after the prefix is used as the login, so whatever memberByLogin() accepts works
    // in the address.
    const DevMember* m = data->memberByLogin(request.path.mid(QStringLiteral("/profile/").size()));
    if (!m) {
        response.status = 404;
        response.body = "<!doctype html><title>Not found</title><p>No such member.</p>\n";
        return response;
    }
    // Member texts are escaped so that characters such as < show as text and not as markup. All
    // four go into one arg() call, which fills the places in a single pass; chained calls would
    // replace a "%2" that occurs inside a member's name.
    response.body = QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>%1</title>"
                                   "<img src=\"/%2\" width=\"96\" height=\"96\" alt=\"\"><h1>%1</h1><p>@%3</p><p>%4</p>\n")
                        .arg(htmlEscaped(m->displayName()), htmlEscaped(m->picture), htmlEscaped(m->userName),
                             htmlEscaped(m->about))
                        .toUtf8();
    return response;
}
