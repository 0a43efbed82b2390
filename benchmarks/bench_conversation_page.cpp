// The open conversation with the loopback server's 10,000-message conversation: opening it in
// the real page, scrolling, loading older pages up to the oldest, one changed message, and the
// memory the page adds; then the same older pages for a conversation of 100,000 messages, a
// switch away from it and back, and the memory after paging through all of it (and through the
// 10,000 with their pictures drawn). The loaded messages are kept as the workspace keeps them and
// merged by its rule. Prints each figure with its goal.

#include "bench_generated_conversation.h"
#include "bench_support.h"
#include "core/chat/chat_api_client.h"
#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_message_list.h"
#include "core/config/api_runtime_store.h"
#include "core/config/deployment_config.h"
#include "core/network/api_http_client.h"
#include "dev_server.h"
#include "features/messenger/presentation/controllers/conversation_message_controller.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_list_view.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double rssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

ConversationPageProps propsFor(const ChatConversationDetails& base, ChatMessageList messages, const QString& viewer,
                               bool hasMore) {
    ConversationPageProps props;
    props.viewerUserId = viewer;
    props.conversation = base.copyWith({.messages = std::move(messages)});
    props.hasMoreMessages = hasMore;
    return props;
}

// Paging through the 10,000 again as a member does, each page's pictures (one message in 40)
// fetched and drawn before the next: what stays resident with them.
void reportPicturesWalk(ConversationPage& page, const QList<QList<ChatMessage>>& pages,
                        const ChatConversationDetails& details, const QString& viewer) {
    MessageListView* list = page.messageList();
    MessengerImageCache& pictures = MessengerImageCache::instance();
    const auto drawPictures = [&] {
        list->repaint();
        QElapsedTimer waited;
        waited.start();
        while (pictures.inFlightCount() > 0 && waited.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        list->repaint();
    };
    ChatMessageList seen(pages.first());
    page.setProps(propsFor(details, seen, viewer + QStringLiteral("000"), true));
    page.setProps(propsFor(details, seen, viewer, true));
    drawPictures();
    int withPicture = 0;
    for (qsizetype p = 1; p < pages.size(); ++p) {
        seen = ConversationMessageController::mergeMessages(seen, pages[p]);
        for (const ChatMessage& message : pages[p]) withPicture += message.hasImage();
        page.setProps(propsFor(details, seen, viewer, p + 1 < pages.size()));
        list->scrollByUser(600);
        drawPictures();
    }
    const double rss = rssMb();
    std::printf("%-58s %8.1f MB  (goal < 75 MB: %s)\n", "RSS after paging through 10,000 with their pictures", rss,
                rss < 75 ? "ok" : "MISSED");
    std::printf("%-58s %8d     (%d held, %.2f MB decoded)\n", "  messages with a picture", withPicture,
                pictures.entryCount(), double(pictures.memoryBytes()) / (1024 * 1024));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::GeneratedConversation generated;
    if (!generated.load(10'000, "bench_conversation_page")) return 1;
    const QString& viewer = generated.viewer;
    QList<QList<ChatMessage>>& pages = generated.pages;
    QList<ChatMessage>& all = generated.all;
    const std::optional<ChatConversationDetails>& details = generated.details;
    std::printf("conversation of %lld messages in %lld pages\n", qlonglong(all.size()), qlonglong(pages.size()));

    ConversationPage page;
    page.resize(900, 800);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) return 1;
    MessageListView* list = page.messageList();
    const double rssBefore = rssMb();

    // Opening: data in hand to the first painted page. A different viewer each run starts the
    // list (and its measured rows) over.
    std::vector<double> opens;
    for (int run = 0; run < 15; ++run) {
        const QString who = run % 2 ? viewer : viewer + QStringLiteral("0");
        const auto start = Clock::now();
        page.setProps(propsFor(*details, all, who, false));
        list->repaint();
        opens.push_back(msSince(start));
    }
    bench::report("open 10,000 messages to the first painted page", median(opens), 30);
    page.setProps(propsFor(*details, all, viewer, false));
    list->repaint();

    // Scrolling: one wheel step, layout and paint of the rows that enter.
    std::vector<double> steps;
    for (int i = 0; i < 400; ++i) {
        const auto start = Clock::now();
        list->scrollByUser(48);
        list->repaint();
        steps.push_back(msSince(start));
    }
    bench::report("one scroll step towards older messages (median)", median(steps), 4);
    const double rssOpen = rssMb();
    std::printf("%-58s %8.1f MB  (goal <= 120 MB: %s)\n", "RSS with the conversation open", rssOpen,
                rssOpen <= 120 ? "ok" : "MISSED");
    const double perMessage = (rssOpen - rssBefore) * 1024.0 * 1024.0 / double(all.size());
    std::printf("%-58s %8.0f B   (goal <= 2048 B: %s)\n", "memory the page adds per loaded message", perMessage,
                perMessage <= 2048 ? "ok" : "MISSED");

    // Older pages: from the newest page up to the oldest, one page per step: the merge as the
    // workspace does it, then the page fed and scrolled towards the next one.
    struct Walk {
        double early, late, mergeEarly, mergeLate, viewEarly, viewLate;
    };
    const auto walkOlderPages = [&](const QList<QList<ChatMessage>>& walkPages, ChatMessageList& loaded) {
        loaded = ChatMessageList(walkPages.first());
        page.setProps(propsFor(*details, loaded, viewer + QStringLiteral("00"), true));
        page.setProps(propsFor(*details, loaded, viewer, true));
        list->repaint();
        std::vector<double> merges, views;
        for (qsizetype p = 1; p < walkPages.size(); ++p) {
            auto start = Clock::now();
            loaded = ConversationMessageController::mergeMessages(loaded, walkPages[p]);
            merges.push_back(msSince(start));
            start = Clock::now();
            page.setProps(propsFor(*details, loaded, viewer, p + 1 < walkPages.size()));
            list->scrollByUser(600);
            list->repaint();
            views.push_back(msSince(start));
        }
        const size_t tenth = std::max<size_t>(1, merges.size() / 10);
        const auto firstTenth = [&](const std::vector<double>& v) { return median(std::vector<double>(v.begin(), v.begin() + tenth)); };
        const auto lastTenth = [&](const std::vector<double>& v) { return median(std::vector<double>(v.end() - tenth, v.end())); };
        std::vector<double> totals(merges.size());
        for (size_t i = 0; i < merges.size(); ++i) totals[i] = merges[i] + views[i];
        return Walk{firstTenth(totals), lastTenth(totals), firstTenth(merges), lastTenth(merges), firstTenth(views), lastTenth(views)};
    };
    const auto reportWalk = [](const char* size, const Walk& walk) {
        const QByteArray early = QByteArray("older page merged and scrolled, first tenth (") + size + ")";
        const QByteArray late = QByteArray("older page merged and scrolled, last tenth (") + size + ")";
        bench::report(early.constData(), walk.early);
        bench::report(late.constData(), walk.late);
        std::printf("%-58s %8.3f ms -> %.3f ms\n", "  of which the merge, first tenth -> last", walk.mergeEarly, walk.mergeLate);
        std::printf("%-58s %8.3f ms -> %.3f ms\n", "  of which the view, first tenth -> last", walk.viewEarly, walk.viewLate);
        std::printf("%-58s %8.2fx (flat: %s)\n", "last over first", walk.late / std::max(walk.early, 0.001),
                    walk.late < walk.early * 1.5 ? "ok" : "MISSED");
    };
    ChatMessageList loaded;
    reportWalk("10,000", walkOlderPages(pages, loaded));
    reportPicturesWalk(page, pages, *details, viewer);

    // A poll that changes one message on screen repaints that row only.
    list->scrollToNewest();
    list->repaint();
    QTest::qWait(50);
    ChatMessageList polled = ConversationMessageController::replaceMessage(loaded, loaded.last().copyWith({.isEdited = true}));
    page.setProps(propsFor(*details, polled, viewer, false));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    std::printf("%-58s %8d     (goal 1: %s)\n", "rows changed by a poll that edits one message",
                page.messageModel()->lastChangedRowCount(), page.messageModel()->lastChangedRowCount() == 1 ? "ok" : "MISSED");
    std::printf("%-58s %8d     (goal 1: %s)\n", "rows repainted after it", list->lastPaintedRows(),
                list->lastPaintedRows() == 1 ? "ok" : "MISSED");

    // 100,000 messages: ten copies of the generated conversation, each further back, in pages
    // of the server's size.
    QList<QList<ChatMessage>> longPages;
    constexpr qint64 shift = 10'000'000;
    QList<ChatMessage> otherMessages;
    for (const ChatMessage& message : pages.first()) {
        ChatMessage::Fields fields = message.fields();
        fields.id = QString::number(message.id().toLongLong() + 20 * shift);
        otherMessages.append(ChatMessage(fields));
    }
    for (int copy = 0; copy < 10; ++copy) {
        for (const QList<ChatMessage>& original : pages) {
            QList<ChatMessage> shifted;
            for (const ChatMessage& message : original) {
                ChatMessage::Fields fields = message.fields();
                fields.id = QString::number(message.id().toLongLong() + (9 - copy) * shift);
                shifted.append(ChatMessage(fields));
            }
            longPages.append(shifted);
        }
    }
    ChatMessageList longLoaded;
    std::printf("\nconversation of %lld messages in %lld pages\n", qlonglong(10 * all.size()), qlonglong(longPages.size()));
    longPages.detach();
    reportWalk("100,000", walkOlderPages(longPages, longLoaded));
    longPages.clear();
    all.clear();
    pages.clear();
    loaded = {};
    polled = {};
    QTest::qWait(50);
    const double rssLong = rssMb();
    // The figure the issue measured when it was filed, which the client had grown past since.
    std::printf("%-58s %8.1f MB  (goal <= 150 MB: %s)\n", "RSS after paging through 100,000 messages", rssLong,
                rssLong <= 150 ? "ok" : "MISSED");

    // Another conversation and back: the long one's newest page painted again.
    const ChatMessageList other(otherMessages);
    std::vector<double> switches;
    for (int run = 0; run < 15; ++run) {
        ChatConversationDetails::Fields away = details->fields();
        away.conversationId = QStringLiteral("other");
        page.setProps(propsFor(ChatConversationDetails(away), other, viewer, false));
        list->repaint();
        const auto start = Clock::now();
        page.setProps(propsFor(*details, longLoaded, viewer, false));
        list->repaint();
        switches.push_back(msSince(start));
    }
    bench::report("switch back to the 100,000-message conversation, painted", median(switches), 30);
    return 0;
}
