// What a screen reader's walk of the window costs: the whole accessibility tree walked in
// process, through the interfaces the client gives readers, as a reader does it (each node's
// state; for a node in view its role, name, description, index in its parent and children),
// with a conversation list and the open conversation side by side. 30, 5,000 and 10,000 loaded
// messages of the loopback server's generated conversation, and 1,000 loaded conversations.
// Each object reached costs a reader two round trips over the accessibility bus, so the count is
// the figure that matters; it and the time are "ok" when the long lists stay within 1.5 times
// the figures with 30.

#include "bench_generated_conversation.h"
#include "core/chat/chat_message_list.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_panel_props.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/message_list_view.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

struct Walk {
    int objects = 0;
    double ms = 0;
};

// Depth first from the window; a node out of sight is read for its state only, as readers
// skip what is not showing.
void visit(QAccessibleInterface* node, int& objects) {
    ++objects;
    const QAccessible::State state = node->state();
    if (state.invisible || state.offscreen) return;
    (void)node->role();
    (void)node->text(QAccessible::Name);
    (void)node->text(QAccessible::Description);
    if (QAccessibleInterface* parent = node->parent()) (void)parent->indexOfChild(node);
    for (int i = 0, n = node->childCount(); i < n; ++i)
        if (QAccessibleInterface* child = node->child(i)) visit(child, objects);
}

Walk walk(QWidget* window) {
    std::vector<double> times;
    Walk result;
    for (int run = 0; run < 7; ++run) {
        int objects = 0;
        const auto start = Clock::now();
        visit(QAccessible::queryAccessibleInterface(window), objects);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        result.objects = objects;
    }
    std::sort(times.begin(), times.end());
    result.ms = times[times.size() / 2];
    return result;
}

QList<ConversationListItem> conversations(int count) {
    QList<ConversationListItem> items;
    for (int i = 0; i < count; ++i) {
        ConversationListItem item;
        item.key = QStringLiteral("c:%1").arg(i + 1);
        item.conversationId = QString::number(i + 1);
        item.userId = QString::number(1000 + i);
        item.title = QStringLiteral("Member %1").arg(i + 1);
        item.previewText = QStringLiteral("The last message of conversation %1").arg(i + 1);
        item.timeLabel = QStringLiteral("5m");
        item.accentColor = QColor(0x4f, 0x7c, 0xff);
        items.append(item);
    }
    return items;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::GeneratedConversation generated;
    if (!generated.load(10'000, "bench_accessibility_walk")) return 1;
    const QString& viewer = generated.viewer;
    const QList<ChatMessage>& all = generated.all;
    const std::optional<ChatConversationDetails>& details = generated.details;

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* list = new ConversationListPanel;
    auto* page = new ConversationPage;
    list->setFixedWidth(360);
    layout->addWidget(list);
    layout->addWidget(page, 1);
    window.resize(1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;

    const auto show = [&](int messages, int rows) {
        ConversationListPanelProps listProps;
        listProps.items = conversations(rows);
        listProps.selectedItemKey = listProps.items.first().key;
        listProps.hasMore = true;
        list->setProps(listProps);
        ConversationPageProps props;
        props.viewerUserId = viewer;
        props.conversation = details->copyWith({.messages = ChatMessageList(all.mid(all.size() - messages))});
        props.hasMoreMessages = messages < all.size();
        page->setProps(props);
        page->messageList()->scrollToNewest();
        page->messageList()->repaint();
        QCoreApplication::processEvents();
    };
    struct Case {
        const char* label;
        int messages;
        int rows;
    };
    const Case cases[] = {{"30 messages, 30 conversations", 30, 30},
                          {"5,000 messages, 30 conversations", 5'000, 30},
                          {"10,000 messages, 30 conversations", 10'000, 30},
                          {"30 messages, 1,000 conversations", 30, 1'000}};
    Walk base;
    bool allOk = true;
    for (const Case& c : cases) {
        show(c.messages, c.rows);
        const Walk w = walk(&window);
        if (c.messages == 30 && c.rows == 30) base = w;
        const bool flat = w.objects <= base.objects * 1.5 && w.ms <= std::max(base.ms, 0.5) * 1.5;
        allOk = allOk && flat;
        std::printf("%-40s %6d objects %9.3f ms  (within 1.5x of 30: %s)\n", c.label, w.objects, w.ms,
                    flat ? "ok" : "MISSED");
    }
    std::printf("%-40s %s\n", "walk flat with the lists' length", allOk ? "ok" : "MISSED");
    return 0;
}
