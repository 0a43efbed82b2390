// One poll tick's client work in the workspace, on realistic replies of the loopback server:
// reading a 20-row conversations page, merging it into 60 loaded rows and sorting them,
// collecting desktop notifications, reading the open conversation's change feed and message
// sync and applying them; then the same tick with what the views do after it: the workspace
// frame's props built from the fields and handed to the shell, whose conversation list diffs
// its model (three rows move up, their previews change). The replies are answered from memory,
// so no network time is counted. Prints the median of many runs.

#include "bench_support.h"
#include "core/auth/auth_api_client.h"
#include "core/auth/auth_controller.h"
#include "core/auth/auth_storage.h"
#include "core/chat/chat_api_client.h"
#include "core/config/api_endpoints.h"
#include "core/config/api_runtime_store.h"
#include "core/config/deployment_config.h"
#include "core/network/api_envelope_transport.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "core/network/api_security_headers.h"
#include "core/storage/credential_store.h"
#include "core/storage/preferences_store.h"
#include "core/stories/story_api_client.h"
#include "dev_server.h"
#include "features/messenger/presentation/shell/state/qt_workspace_clock.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shell/workspace_shell_props_builder.h"
#include "features/messenger/presentation/shell/workspace_threads.h"

#include <QApplication>
#include <QCoroTask>
#include <QMap>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::fetch;

class MemoryPreferences : public PreferencesStore {
public:
    std::optional<QString> getString(const QString& key) const override
    {
        return values.contains(key) ? std::optional(values.value(key)) : std::nullopt;
    }
    void setString(const QString& key, const QString& value) override { values.insert(key, value); }
    void remove(const QString& key) override { values.remove(key); }
    QMap<QString, QString> values;
};

class MemoryCredentials : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_return values.contains(key) ? std::optional(values.value(key)) : std::nullopt;
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override
    {
        values.remove(key);
        co_return;
    }
    QMap<QString, QString> values;
};

// The chat client, answering the poll's three requests from recorded replies once `replay` is on.
class ReplayingChatClient : public ChatApiClient {
public:
    using ChatApiClient::ChatApiClient;

    bool replay = false;
    HttpResponse conversations;
    HttpResponse changes;
    HttpResponse messages;

    QCoro::Task<ChatConversationsPage> fetchConversationsPage(QString search, QString token,
                                                              std::optional<qint64> offset) override
    {
        if (replay)
            co_return ChatConversationsPage::fromJson(data(conversations));
        co_return co_await ChatApiClient::fetchConversationsPage(search, token, offset);
    }
    QCoro::Task<ChatMessageChangesPage> fetchMessageChanges(std::optional<qint64> cursor, QString conversationId,
                                                            QString token) override
    {
        if (replay)
            co_return ChatMessageChangesPage::fromJson(transport.decodeResponse(changes));
        co_return co_await ChatApiClient::fetchMessageChanges(cursor, conversationId, token);
    }
    QCoro::Task<ChatMessagesPage> fetchMessages(QString conversationId, QString token, std::optional<QString> last,
                                                std::optional<qint64> offset) override
    {
        if (replay)
            co_return ChatMessagesPage::fromJson(data(messages));
        co_return co_await ChatApiClient::fetchMessages(conversationId, token, last, offset);
    }

private:
    Json data(const HttpResponse& reply) const { const Json envelope = transport.decodeResponse(reply); return Json(ApiEnvelopeTransport::dataView(envelope)); }

    ApiEnvelopeTransport transport{nullptr, {QStringLiteral("invalid"), QStringLiteral("failed")}};
};

HttpResponse replyWith(const Json& envelope)
{
    HttpResponse response;
    response.statusCode = 200;
    response.contentType = "application/json; charset=utf-8";
    response.body = QByteArray::fromStdString(envelope.dump());
    return response;
}

Json envelopeOf(const HttpResponse& response)
{
    return Json::parse(response.body.toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ApiLogger::setSink([](const QString&) {});
    const int runs = 301;

    DevServer server;
    server.setAutoReply(false);
    if (!server.listen(0)) {
        std::fprintf(stderr, "bench_workspace_poll: the loopback server did not start\n");
        return 1;
    }
    const DeploymentConfigLoad load =
        DeploymentConfigLoader::parse(QByteArray::fromStdString(server.clientConfigJson().dump()), QStringLiteral("bench"));
    ApiRuntimeStore::configure(*load.config);

    ApiHttpClient authHttp;
    AuthApiClient authClient(&authHttp);
    MemoryPreferences preferences;
    MemoryCredentials credentials;
    AuthStorage storage(preferences, credentials);
    AuthController auth(authClient, storage);
    if (!QCoro::waitFor(auth.signIn(QStringLiteral("maya"), QStringLiteral("velmor-demo")))) {
        std::fprintf(stderr, "bench_workspace_poll: sign-in failed\n");
        return 1;
    }

    ApiHttpClient chatHttp;
    ReplayingChatClient chat(&chatHttp);
    ApiHttpClient storyHttp;
    StoryApiClient stories(&storyHttp);
    QtWorkspaceClock clock;
    AppSettings settings;
    settings.chatPollingEnabled = false;  // the bench ticks by hand
    WorkspaceState state({.authController = &auth, .chatClient = &chat, .storyClient = &stories, .clock = &clock},
                         {.settings = settings});
    state.start();
    if (!QTest::qWaitFor([&] { return !state.fields().isLoadingWorkspace && !state.fields().isPolling; }, 10'000)
        || !state.fields().activeConversation) {
        std::fprintf(stderr, "bench_workspace_poll: the workspace did not load\n");
        return 1;
    }
    QTest::qWait(200);

    // The replies of one tick: the first conversation page as the server sends it, a change
    // feed with three new and two edited messages of the open conversation, an empty sync.
    const QString token = auth.token();
    const QString open = *state.fields().activeConversationId;
    const QList<ChatMessage> loaded = state.fields().activeConversation->messages();
    chat.conversations = fetch(chatHttp, ApiEndpoints::chatConversations(), token);
    Json changes = envelopeOf(fetch(chatHttp,
                                    ApiEndpoints::chatMessagesChanges() + QStringLiteral("?conversation_id=") + open
                                        + QStringLiteral("&after_event_id=1"),
                                    token));
    Json recent = envelopeOf(fetch(chatHttp,
                                   ApiEndpoints::chatMessages() + QStringLiteral("?conversation_id=") + open
                                       + QStringLiteral("&offset=0"),
                                   token))["data"]["messages"];
    Json fresh = Json::array();
    Json edited = Json::array();
    const qint64 lastId = loaded.last().id().toLongLong();
    for (size_t i = 0; i < 5 && i < recent.size(); ++i) {
        Json message = recent[recent.size() - 1 - i];
        if (i < 3) {
            message["message_id"] = lastId + 1 + qint64(i);
            fresh.push_back(message);
        } else {
            message["message"] = "edited";
            edited.push_back(message);
        }
    }
    changes["data"]["new_messages"] = fresh;
    changes["data"]["updated_messages"] = edited;
    changes["data"]["has_more"] = false;
    chat.changes = replyWith(changes);
    chat.messages = replyWith(Json{{"status", "success"}, {"data", {{"messages", Json::array()}}}});

    // Sixty loaded rows: the first page and forty more the member paged in. Three rows of the
    // page are behind: the poll brings each a newer message, so they move up in the list.
    QList<ChatConversationSummary> sixty = state.fields().conversations.mid(0, 20);
    for (int i = 0; sixty.size() < 60; ++i) {
        ChatConversationSummary::Fields row = state.fields().conversations[i % 20].fields();
        row.conversationId = QString::number(5000 + i);
        sixty.append(ChatConversationSummary(row));
    }
    for (const int behind : {3, 7, 12}) {
        ChatConversationSummary::Fields row = sixty[behind].fields();
        ChatMessageSnippet::Fields last = row.lastMessage ? row.lastMessage->fields() : ChatMessageSnippet::Fields{};
        last.id = QString::number(behind);
        last.message = QStringLiteral("an older message");
        row.lastMessage = ChatMessageSnippet(last);
        sixty[behind] = ChatConversationSummary(row);
    }
    sixty = WorkspaceThreads::sortedForDisplay(sixty);
    const ChatConversationDetails details = *state.fields().activeConversation;

    // The views: the workspace frame as the page shows it, fed after every tick.
    MessengerWorkspaceShell shell;
    shell.resize(1440, 900);
    shell.show();
    WorkspaceShellContext context;
    context.inputs = state.inputs();
    context.sessionUser = auth.session()->user;
    context.token = token;
    context.viewerUserId = state.viewerUserId();
    context.viewerUserName = state.viewerUserName();
    const auto feedViews = [&] { shell.setProps(WorkspaceShellPropsBuilder::build(state.fields(), context)); };

    chat.replay = true;
    const auto prepare = [&] {
        state.update([&](WorkspaceFields& f) {
            f.conversations = sixty;
            f.conversationsHasMore = false;
            f.activeConversation = details;
            f.changesCursor = 0;
            f.isAppInForeground = false;
            f.isPolling = false;
        });
    };
    const double stateMs = bench::medianMs(runs, [&] { state.loading().pollChats(); }, prepare);
    // The views start from the rows before the tick, outside the clock.
    const auto prepareWithViews = [&] {
        prepare();
        feedViews();
    };
    const double viewsMs = bench::medianMs(
        runs,
        [&] {
            state.loading().pollChats();
            feedViews();
        },
        prepareWithViews);
    const int movedRows = shell.conversationList()->model()->lastChangedRowCount();

    const bool complete = !state.fields().isPolling && state.fields().conversations.size() == 60 && movedRows > 0
        && state.fields().activeConversation->messages().size() == loaded.size() + 3;
    std::printf("bench_workspace_poll: median of %d runs\n", runs);
    std::printf("conversations page: %lld bytes; change feed: 3 new and 2 edited messages, %lld bytes; "
                "%lld loaded messages\n\n",
                qint64(chat.conversations.body.size()), qint64(chat.changes.body.size()), qint64(loaded.size()));
    bench::report("poll tick: page, merge into 60 rows, sort, notes, changes", stateMs);
    bench::report("the same tick, then props and the list-model diff", viewsMs, 2);
    std::printf("rows the list model repainted after the tick: %d\n", movedRows);
    if (!complete) {
        std::fprintf(stderr, "bench_workspace_poll: the tick did not run to its end\n");
        return 1;
    }
    return 0;
}
