#pragma once

#include "dev_json.h"
#include "dev_server_fault.h"
#include "dev_server_request.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

class DevAccountApi;
class DevCallApi;
class DevChatApi;
class DevHttpConnection;
class DevHttpListener;
class DevRouteTable;
class DevServerStore;
class DevStoryApi;
class DevSupportApi;
class QTimer;
struct DevApiReply;
struct DevHttpResponse;
struct DevRoute;

// The loopback stand-in for the site's server: the signed HTTP+JSON interface over in-memory
// demo data, with request recording and fault injection for tests. Runs on the thread that
// owns it (the UI thread's event loop in tests) and listens on 127.0.0.1 only.
class DevServer : public QObject {
    Q_OBJECT
public:
    // Seeded with the embedded server/data/demo.json.
    explicit DevServer(QObject* parent = nullptr);
    explicit DevServer(const Json& seed, QObject* parent = nullptr);
    ~DevServer() override;

    static Json embeddedSeed();
    static std::optional<Json> readSeedFile(const QString& path, QString* error = nullptr);
    // Empty when the seed loaded.
    const QString& seedError() const { return loadError; }

    bool listen(quint16 port = 0);
    void close();
    quint16 port() const;
    QString baseUrl() const;
    QString errorString() const;

    // Fresh random credentials per server unless fixed here.
    const QString& apiKey() const { return key; }
    const QString& signingSecret() const { return secret; }
    void setCredentials(const QString& apiKey, const QString& signingSecret);

    // The client's deployment file: {"baseUrl", "apiKey", "signingSecret", "endpoints"}.
    Json clientConfigJson() const;
    bool writeClientConfig(const QString& path, QString* error = nullptr) const;
    const Json& endpoints() const;
    QString endpointUrl(const QString& key) const;

    // Every request received, oldest first.
    const std::vector<DevServerRequest>& requests() const { return received; }
    std::vector<DevServerRequest> requestsFor(const QString& endpointKey) const;
    void clearRequests() { received.clear(); }

    // Faults for the next requests of one endpoint key.
    void setFault(const QString& endpointKey, const DevServerFault& fault);
    void clearFault(const QString& endpointKey);
    void clearFaults() { faults.clear(); }

    // Demo data helpers for tests and the admin routes.
    DevServerStore& store() { return *data; }
    QString twoFactorCode() const;
    qint64 memberId(const QString& userNameOrEmail) const;
    // A session token for a member, as a sign-in would give; empty for an unknown member.
    QString issueToken(const QString& userNameOrEmail);
    // Rings `toUserId` (0: the member who signed in last) from `fromUserId` (0: someone they
    // talk to). Returns the call id, or an empty text when no such members exist.
    QString simulateIncomingCall(qint64 fromUserId = 0, qint64 toUserId = 0, bool video = false);
    // Plays the other side of a call ("answered", "declined", "ended", ...).
    bool setCallStatus(const QString& callId, const QString& status);
    // A message from another member, as if sent from their device. Returns the message id or 0.
    qint64 postMessageAs(qint64 fromUserId, qint64 conversationId, const QString& text);
    // One large conversation for benchmarks; returns its id.
    qint64 generateMessages(int count);
    // Demo members answer messages and pick up calls by themselves.
    void setAutoReply(bool enabled);
    // Demo members who pick up a call decline it (members marked "declines_calls" always do).
    void setDeclineCalls(bool enabled);
    // Every `intervalSeconds` (0: never) someone rings the member who signed in last, unless a
    // call of theirs is still open; video and audio calls take turns.
    void setAmbientCalls(int intervalSeconds);
    // One such call now; returns its id, or an empty text when nobody can be rung.
    QString ringSignedInMember();
    // Every `intervalSeconds` (0: never) someone writes to the member who signed in last, in
    // one of their one-to-one conversations in turn, so a quiet client has something arrive.
    void setAmbientMessages(int intervalSeconds);
    // One such message now; returns its id, or 0 when nobody has signed in.
    qint64 postAmbientMessage();
    // On every endpoint, drawn per request from a generator seeded with `seed`: `dropAfter`
    // of the requests are handled and then their connection closed without a reply, and
    // `internalError` are answered 500 without being handled. Faults set for an endpoint
    // come first. Both 0: off.
    void setRandomFaults(double dropAfter, double internalError, quint32 seed);
    struct RandomFaultCounts {
        qint64 requests = 0;
        qint64 droppedAfter = 0;
        qint64 internalErrors = 0;
    };
    const RandomFaultCounts& randomFaultCounts() const { return randomCounts; }
    // What a soak counts: the messages whose text holds `marker` (all when empty), every call
    // and every support ticket, with the random faults played so far.
    Json snapshot(const QString& marker) const;

    // One line per request on stdout (method, path, status; never headers or bodies).
    void setVerbose(bool enabled) { verbose = enabled; }

    static constexpr qint64 timestampWindowSeconds = 300;
    static constexpr size_t maxRecordedRequests = 20000;

signals:
    void requestHandled(const QString& endpointKey, int httpStatus);

private:
    void handle(DevHttpConnection* connection, DevServerRequest request);
    void dispatch(DevHttpConnection* connection, const DevServerRequest& request);
    DevApiReply answer(const DevServerRequest& request);
    std::optional<DevApiReply> checkSecurity(const DevServerRequest& request, qint64& viewerId) const;
    bool checkApiKey(const DevServerRequest& request) const;
    void applyFault(DevHttpConnection* connection, const DevServerRequest& request, const DevServerFault& fault);
    void drip(DevHttpConnection* connection, qint64 bytesLeft, int intervalMs);
    DevHttpResponse adminRoute(const DevServerRequest& request);
    DevHttpResponse serveMedia(const DevServerRequest& request) const;
    DevHttpResponse profilePage(const DevServerRequest& request) const;
    void send(DevHttpConnection* connection, const DevServerRequest& request, const DevHttpResponse& response);
    void record(const DevServerRequest& request);
    void scheduleAutoReply(qint64 conversationId, qint64 senderId);
    // Starts (or, for 0, stops) a repeating timer made on first use.
    void repeatEvery(QTimer*& timer, int intervalSeconds, std::function<void()> action);
    void init(const Json& seed);

    std::unique_ptr<DevServerStore> data;
    std::unique_ptr<DevRouteTable> routes;
    std::unique_ptr<DevAccountApi> accounts;
    std::unique_ptr<DevChatApi> chat;
    std::unique_ptr<DevCallApi> callsApi;
    std::unique_ptr<DevStoryApi> stories;
    std::unique_ptr<DevSupportApi> support;
    DevHttpListener* listener = nullptr;
    QString key;
    QString secret;
    QString loadError;
    // Plays a random fault on `request` when one is drawn; false when it goes on as usual.
    bool playRandomFault(DevHttpConnection* connection, const DevServerRequest& request);

    std::vector<DevServerRequest> received;
    QHash<QString, DevServerFault> faults;
    double randomDropAfter = 0;
    double randomInternalError = 0;
    std::mt19937 randomFaultDraws;
    RandomFaultCounts randomCounts;
    bool autoReply = false;
    bool verbose = false;
    int autoReplyTurn = 0;
    QTimer* ambientTimer = nullptr;
    int ambientTurn = 0;
    QTimer* ambientCallTimer = nullptr;
    int ambientCallTurn = 0;
};
