// One poll tick of the real workspace page, on realistic replies of the loopback server:
// reading a 20-row conversations page, merging it into 60 loaded rows and sorting them,
// collecting desktop notifications, reading the open conversation's change feed (three new and
// two edited messages) and message sync and applying them; then the same tick with what the
// page does after it: the props built from the fields and every panel fed (the frame's panels,
// the picker, and the calls column and settings page as they are fed when their section shows).
// The open conversation holds 26, 10,000 and 100,000 loaded messages in turn: the tick must
// cost by what changed, not by what is loaded. The tick is timed again when the sync also
// reports the other member's presence changed (the contact panel's header changes with it).
// The tick is timed once more with a conversations page whose bytes differ from the last one's,
// so that it is read again. Each panel's share is timed on its own. The chat replies are
// answered from memory at the HTTP layer, so no network time is counted. Prints medians.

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
#include "features/messenger/presentation/calls/calls_page.h"
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar.h"
#include "features/messenger/presentation/pickers/emoji_picker_panel.h"
#include "features/messenger/presentation/settings/audio_settings_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shell/recent_calls_column.h"
#include "features/messenger/presentation/shell/state/qt_workspace_clock.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "features/messenger/presentation/shell/workspace_shell_props_builder.h"
#include "features/messenger/presentation/shell/workspace_threads.h"
#include "features/messenger/presentation/support/support_center_page.h"

#include <QApplication>
#include <QCoroTask>
#include <QHash>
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
using Clock = std::chrono::steady_clock;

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

// The HTTP client, answering the poll's three chat requests from recorded replies once `replay`
// is on; everything the client does with a request above the network (the URL, the signed
// headers, the log, decoding and reading the reply) runs as in the program. Other requests (the
// incoming-call check) go to the loopback server.
class ReplayingHttpClient : public ApiHttpClient {
public:
    bool replay = false;
    QHash<QString, HttpResponse> replies;  // by the URL's path

    QCoro::Task<HttpResponse> send(QByteArray method, QUrl url, ApiHeaders headers, QByteArray body,
                                   std::optional<qint64> maxReplyBytes) override
    {
        if (replay) {
            const auto recorded = replies.constFind(url.path());
            if (recorded != replies.cend())
                co_return *recorded;
        }
        co_return co_await ApiHttpClient::send(std::move(method), std::move(url), std::move(headers), std::move(body),
                                               maxReplyBytes);
    }
};

QString pathOf(const QString& url)
{
    return QUrl(url).path();
}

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

double msOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ApiLogger::setSink([](const QString&) {});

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

    // The real page over the replaying client: its rebuild after a change is what a tick costs
    // the views.
    ReplayingHttpClient chatHttp;
    ChatApiClient chat(&chatHttp);
    ApiHttpClient storyHttp;
    StoryApiClient stories(&storyHttp);
    QtWorkspaceClock clock;
    MemoryPreferences pagePreferences;
    WorkspaceServices services;
    services.chatClient = &chat;
    services.storyClient = &stories;
    services.clock = &clock;
    services.preferences = &pagePreferences;
    MessengerWorkspacePage page(&auth, services);
    page.resize(1440, 900);
    page.show();
    AppSettings settings;
    settings.chatPollingEnabled = false;  // the bench ticks by hand
    page.setValues(AppThemeMode::light, AppLocale{}, settings, false);
    WorkspaceState& state = *page.state();
    if (!QTest::qWaitFor([&] { return !state.fields().isLoadingWorkspace && !state.fields().isPolling; }, 10'000)
        || !state.fields().activeConversation) {
        std::fprintf(stderr, "bench_workspace_poll: the workspace did not load\n");
        return 1;
    }
    QTest::qWait(300);
    MessengerWorkspaceShell& shell = *page.shell();

    const QString token = auth.token();
    const QString open = *state.fields().activeConversationId;
    const ChatConversationDetails opened = *state.fields().activeConversation;
    QList<ChatMessage> real;
    for (const ChatMessage& message : opened.messages())
        real.append(message);
    const QString conversationsPath = pathOf(ApiEndpoints::chatConversations());
    const QString changesPath = pathOf(ApiEndpoints::chatMessagesChanges());
    const QString messagesPath = pathOf(ApiEndpoints::chatMessages());
    const HttpResponse steadyPage = fetch(chatHttp, ApiEndpoints::chatConversations(), token);
    chatHttp.replies.insert(conversationsPath, steadyPage);
    // The same page a moment later: the first row's time has moved on.
    Json laterPage = envelopeOf(steadyPage);
    if (!laterPage["data"]["items"].empty())
        laterPage["data"]["items"][0]["time_ago"] = "1 minute ago";
    const HttpResponse movedPage = replyWith(laterPage);
    const Json changesTemplate = envelopeOf(fetch(chatHttp,
                                                  ApiEndpoints::chatMessagesChanges() + QStringLiteral("?conversation_id=")
                                                      + open + QStringLiteral("&after_event_id=1"),
                                                  token));
    Json sync = envelopeOf(fetch(chatHttp,
                                 ApiEndpoints::chatMessages() + QStringLiteral("?conversation_id=") + open
                                     + QStringLiteral("&offset=0"),
                                 token));
    const Json recent = sync["data"]["messages"];
    // Nothing newer than the change feed brought, with the other member's presence as the
    // server reports it with every sync.
    sync["data"]["messages"] = Json::array();
    const HttpResponse steadyPresence = replyWith(sync);
    chatHttp.replies.insert(messagesPath, steadyPresence);
    // The same sync when the other member has just come online or gone away.
    sync["data"]["user_is_online"] = !sync["data"].value("user_is_online", false);
    sync["data"]["user_last_seen_ago"] = sync["data"]["user_is_online"].get<bool>() ? "" : "2 minutes ago";
    const HttpResponse changedPresence = replyWith(sync);
    if (real.size() < 5 || recent.size() < 5) {
        std::fprintf(stderr, "bench_workspace_poll: the open conversation is too short\n");
        return 1;
    }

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

    WorkspaceShellContext context;
    context.inputs = state.inputs();
    context.sessionUser = auth.session()->user;
    context.token = token;
    context.viewerUserId = state.viewerUserId();
    context.viewerUserName = state.viewerUserName();
    context.viewerUserPicture = state.viewerUserPicture();
    EmojiPickerPanel* picker = page.findChild<EmojiPickerPanel*>();
    // The panels fed only while their section shows, fed here after every tick as well.
    const auto feedSectionPanels = [&] {
        const WorkspaceShellProps& props = shell.props();
        shell.recentCallsColumn()->setValues(props.calls, props.isDark);
        CallsPageProps calls = props.callsPage;
        calls.isDark = props.isDark;
        shell.callsPage()->setProps(calls);
        AudioSettingsPageProps audio = props.settings;
        audio.isDark = props.isDark;
        shell.settingsPage()->setProps(audio);
    };
    // The page's own rebuild (props, frame, panels, picker), as a change of the state starts it.
    const auto feedViews = [&] {
        Q_EMIT state.changed();
        feedSectionPanels();
    };

    std::printf("bench_workspace_poll: one poll tick of the workspace page\n");
    std::printf("conversations page: %lld bytes; change feed: 3 new and 2 edited messages; 60 loaded rows\n\n",
                qint64(steadyPage.body.size()));
    bool allOk = true;
    bool complete = true;
    chatHttp.replay = true;
    for (const qsizetype loadedCount : {qsizetype(real.size()), qsizetype(10'000), qsizetype(100'000)}) {
        const int runs = loadedCount >= 100'000 ? 31 : loadedCount >= 10'000 ? 101 : 301;
        // The open conversation with this many loaded messages, ids 1 to N.
        QList<ChatMessage> messages;
        messages.reserve(loadedCount);
        for (qsizetype k = 0; k < loadedCount; ++k) {
            ChatMessage::Fields fields = real[k % real.size()].fields();
            fields.id = QString::number(k + 1);
            messages.append(ChatMessage(fields));
        }
        ChatConversationDetails::Changes loadedChanges;
        loadedChanges.messages = messages;
        loadedChanges.messagesCount = loadedCount;
        const ChatConversationDetails details = opened.copyWith(loadedChanges);
        messages.clear();
        // Three messages after the last one, and two of the loaded ones edited.
        Json changes = changesTemplate;
        Json fresh = Json::array();
        Json edited = Json::array();
        for (size_t i = 0; i < 5; ++i) {
            Json message = recent[recent.size() - 1 - i];
            if (i < 3) {
                message["message_id"] = qint64(loadedCount) + 1 + qint64(i);
                fresh.push_back(message);
            } else {
                message["message_id"] = qint64(loadedCount) - qint64(i);
                message["message"] = "edited";
                edited.push_back(message);
            }
        }
        changes["data"]["new_messages"] = fresh;
        changes["data"]["updated_messages"] = edited;
        changes["data"]["has_more"] = false;
        chatHttp.replies.insert(changesPath, replyWith(changes));

        // Each tick starts from a settled event loop, as in the program: what the last one
        // posted (repaints, the queued rebuild) is handled outside the clock.
        // The tick's last step (the incoming-call check) waits for the loopback server; its
        // answer is network time, taken outside the clock, and each tick starts after it.
        const auto settle = [&] { return QTest::qWaitFor([&] { return !state.fields().isPolling; }, 5'000); };
        const auto prepare = [&] {
            settle();
            state.update([&](WorkspaceFields& f) {
                f.conversations = sixty;
                f.conversationsHasMore = false;
                f.activeConversation = details;
                f.changesCursor = 0;
                f.isAppInForeground = false;
                f.isPolling = false;
            });
            QCoreApplication::processEvents();
        };
        const auto tick = [&] { state.loading().pollChats(); };
        // The views start from the rows before the tick, outside the clock.
        const auto prepareWithViews = [&] {
            prepare();
            feedViews();
        };
        const double stateMs = bench::medianMs(runs, tick, prepare);
        const double viewsMs = bench::medianMs(
            runs,
            [&] {
                tick();
                feedViews();
            },
            prepareWithViews);
        chatHttp.replies.insert(messagesPath, changedPresence);
        const double presenceMs = bench::medianMs(
            runs,
            [&] {
                tick();
                feedViews();
            },
            prepareWithViews);
        chatHttp.replies.insert(messagesPath, steadyPresence);
        const int movedRows = shell.conversationList()->model()->lastChangedRowCount();
        complete = complete && settle() && movedRows > 0 && state.fields().conversations.size() == 60
            && state.fields().activeConversation->messages().size() == loadedCount + 3;

        // Each tick's page differs from the one before it, so each is read.
        bool moved = false;
        const double pageMs = bench::medianMs(
            runs,
            [&] {
                tick();
                feedViews();
            },
            [&] {
                moved = !moved;
                chatHttp.replies.insert(conversationsPath, moved ? movedPage : steadyPage);
                prepareWithViews();
            });
        chatHttp.replies.insert(conversationsPath, steadyPage);

        // Each panel's share: after a tick, the props and then every panel fed in turn with
        // what the frame hands it, each on the clock alone.
        enum Share { props, sidebar, list, conversation, contact, pickerShare, callsColumn, settingsShare, support, count };
        std::vector<std::vector<double>> shares(count);
        for (int run = 0; run < runs; ++run) {
            prepareWithViews();
            tick();
            WorkspaceShellContext now = context;
            now.isDark = false;
            WorkspaceShellProps built;
            shares[props].push_back(msOf([&] { built = WorkspaceShellPropsBuilder::build(state.fields(), now); }));
            const WorkspaceLayout& layout = shell.currentLayout();
            MessengerNavigationSidebarProps sidebarProps = built.sidebar;
            sidebarProps.isCompact = layout.compactSidebar;
            shares[sidebar].push_back(msOf([&] { shell.sidebar()->setProps(sidebarProps); }));
            shares[list].push_back(msOf([&] { shell.conversationList()->setProps(built.list); }));
            ConversationPageProps pageProps = built.conversation;
            pageProps.showBackButton = layout.showBackButton;
            shares[conversation].push_back(msOf([&] { shell.conversationPage()->setProps(pageProps); }));
            shares[contact].push_back(msOf([&] { shell.contactInfoPanel()->setProps(built.contactInfo); }));
            shares[pickerShare].push_back(msOf([&] {
                if (!picker)
                    return;
                EmojiPickerPanelProps pickerProps = picker->props();
                pickerProps.stickerCatalog = state.fields().stickerCatalog;
                pickerProps.isLoadingStickers = state.fields().isLoadingStickers;
                pickerProps.stickerError = state.fields().stickersErrorMessage;
                picker->setProps(pickerProps);
            }));
            shares[callsColumn].push_back(msOf([&] {
                shell.recentCallsColumn()->setValues(built.calls, false);
                shell.callsPage()->setProps(built.callsPage);
            }));
            shares[settingsShare].push_back(msOf([&] { shell.settingsPage()->setProps(built.settings); }));
            shares[support].push_back(msOf([&] { shell.supportCenter()->setProps(built.support); }));
        }
        prepareWithViews();

        const QByteArray heading = QStringLiteral("%1 loaded messages (median of %2 runs)")
                                       .arg(QLocale(QLocale::English).toString(qlonglong(loadedCount)))
                                       .arg(runs)
                                       .toUtf8();
        std::printf("%s\n", heading.constData());
        bench::report("  poll tick: same page, merge into 60 rows, sort, changes", stateMs);
        bench::report("  the same tick with every panel fed", viewsMs, 2);
        bench::report("  the same, as the other member's presence changes", presenceMs, 2);
        bench::report("  the same, as the conversations page changes", pageMs, 2);
        allOk = allOk && viewsMs < 2 && presenceMs < 2 && pageMs < 2;
        const char* names[count] = {"props", "sidebar", "conversation list", "conversation page", "contact panel",
                                    picker ? "picker" : "picker (not built)", "calls column", "settings",
                                    "support"};
        for (int share = 0; share < count; ++share) {
            const QByteArray label = QByteArray("    share: ") + names[share];
            bench::report(label.constData(), median(shares[share]));
        }
        std::printf("  rows the conversation list repainted after the tick: %d\n\n", movedRows);
    }
    std::printf("every tick within 2 ms at every length: %s\n", allOk ? "ok" : "MISSED");
    if (!complete) {
        std::fprintf(stderr, "bench_workspace_poll: the tick did not run to its end\n");
        return 1;
    }
    return 0;
}
