// The conversation list under a poll: a 20-row first page merged into 1,000 loaded rows is
// sorted, turned into rows and diffed into the list model; and how many rows the list lays out
// and paints while it is scrolled from top to bottom. Prints medians of many runs.

#include "bench_support.h"

#include "core/chat/chat_contact.h"
#include "core/chat/chat_conversation_summary.h"
#include "features/messenger/presentation/conversations/conversation_list_delegate.h"
#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_view.h"
#include "features/messenger/presentation/shell/workspace_threads.h"

#include <QApplication>

#include <algorithm>
#include <QScrollBar>
#include <QTest>

namespace {

// main() picks conversations 400, 650 and 900 by hand, so with fewer than 900 rows some of them
// would be appended as new conversations instead of replacing loaded ones.
constexpr int loadedRows = 1000;
// Must stay above 18, as main() writes to page[18].
constexpr int pageRows = 20;
// Odd, so the median is a real middle: of 301 sorted times medianMs() takes index 150, with 150 on
// either side.
constexpr int runs = 301;

// Everything but the last message and the seen flag follows from `id`, so building a conversation
// again with the same id changes only what the caller passes.
ChatConversationSummary conversation(int id, qint64 lastMessage, bool seen, const QString& text) {
    ChatConversationSummary::Fields fields;
    fields.conversationId = QString::number(id);
    fields.userId = QString::number(10000 + id);
    fields.name = QStringLiteral("Member %1").arg(id);
    fields.picture = QStringLiteral("http://127.0.0.1:9/uploads/avatars/%1.png").arg(id % 40);
    fields.seen = seen;
    fields.timeAgo = QStringLiteral("%1 minutes ago").arg(id % 59 + 1);
    // Pins 97, 194 and so on up to 970: 10 of the 1,000 rows.
    fields.isPinned = id % 97 == 0;
    ChatMessageSnippet::Fields snippet;
    snippet.id = QString::number(lastMessage);
    snippet.message = text;
    fields.lastMessage = ChatMessageSnippet(snippet);
    return ChatConversationSummary(fields);
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, because its constructor picks the platform plugin; a
    // platform already chosen in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);

    QList<ChatConversationSummary> loaded;
    // Message ids fall by 7 a row, from 100000 to 93007, and every fifth row is unread.
    for (int i = 0; i < loadedRows; ++i)
        loaded.append(conversation(i + 1, 100000 - i * 7, i % 5 != 0, QStringLiteral("Message %1").arg(i)));
    loaded = WorkspaceThreads::sortedForDisplay(loaded);
    // The first page as a poll brings it: the newest 20, three of them with a new message from
    // further down the list, two of them now seen.
    QList<ChatConversationSummary> page = loaded.mid(0, pageRows);
    // These ids top every loaded one, and all three rows were seen before. The rows they push out
    // of the page stay in `merged`, which starts from `loaded`.
    page[3] = conversation(400, 200001, false, QStringLiteral("New message"));
    page[7] = conversation(650, 200002, false, QStringLiteral("Another one"));
    page[12] = conversation(900, 200003, false, QStringLiteral("And one more"));
    // Same id, message id and text as before, so only the seen flag can differ.
    page[15] = conversation(page[15].conversationId().toInt(), page[15].lastMessage()->id().toLongLong(), true,
                            page[15].lastMessage()->message());
    page[18] = conversation(page[18].conversationId().toInt(), page[18].lastMessage()->id().toLongLong(), true,
                            page[18].lastMessage()->message());
    // The page merged into the loaded rows in place (the workspace state's step).
    QList<ChatConversationSummary> merged = loaded;
    for (const ChatConversationSummary& row : page) {
        const auto at = std::find_if(merged.begin(), merged.end(), [&row](const ChatConversationSummary& c) {
            return c.conversationId() == row.conversationId();
        });
        if (at != merged.end()) *at = row;
        else merged.append(row);
    }
    const QList<ConversationListItem> before = WorkspaceThreads::visibleThreads(WorkspaceSection::chats, 0, loaded, {});
    // Merging in place leaves the rows with new messages at their old positions, so they are
    // sorted again here.
    const QList<ConversationListItem> after =
        WorkspaceThreads::visibleThreads(WorkspaceSection::chats, 0, WorkspaceThreads::sortedForDisplay(merged), {});

    std::printf("Conversation list, %d loaded rows and a %d-row poll page (median of %d runs)\n", loadedRows, pageRows,
                runs);
    ConversationListModel model;
    model.setItems(before);

    // Going back to `before` outside the clock gives every run the same diff; without it, the
    // second run would compare equal lists.
    bench::report("diff the list model (3 rows move up with new messages)",
                  bench::medianMs(runs, [&] { model.setItems(after); }, [&] { model.setItems(before); }), 2.0);
    // Read before the next setItems(): the last timed call above was the step from `before` to
    // `after`.
    std::printf("  rows repainted by that diff: %d of %d\n", model.lastChangedRowCount(), int(after.size()));
    bench::report("sort the merged rows for display",
                  bench::medianMs(runs, [&] { (void)WorkspaceThreads::sortedForDisplay(merged); }), 2.0);
    bench::report("sort + build the rows + diff (the list's share of a poll)", bench::medianMs(runs, [&] {
                      model.setItems(WorkspaceThreads::visibleThreads(
                          WorkspaceSection::chats, 0, WorkspaceThreads::sortedForDisplay(merged), {}));
                  }, [&] { model.setItems(before); }),
                  2.0);
    // The model already holds `after` when the clock starts, so this times the comparison alone.
    bench::report("an unchanged poll (nothing to repaint)",
                  bench::medianMs(runs, [&] { model.setItems(after); }, [&] { model.setItems(after); }), 2.0);

    // Scrolling: the panel at a common height, scrolled a viewport at a time to the end.
    ConversationListPanel panel;
    panel.resize(330, 860);
    ConversationListPanelProps props;
    props.items = after;
    panel.setProps(props);
    panel.show();
    (void)QTest::qWaitForWindowExposed(&panel);
    QApplication::processEvents();
    ConversationListView* view = panel.listView();
    QScrollBar* bar = view->verticalScrollBar();
    const int rowHeight = ConversationListDelegate::rowHeight + ConversationListDelegate::rowGap;
    // The division drops a partial row, and 2 allows for rows cut at the top and bottom: 860 px of
    // 70 px rows gives 12 + 2 = 14.
    const int visible = view->viewport()->height() / rowHeight + 2;
    // Reset after the panel is shown, so its first layout and paint are not counted.
    ConversationListDelegate::resetCounters();
    int frames = 0;
    for (int value = 0; value <= bar->maximum(); value += view->viewport()->height()) {
        bar->setValue(value);
        // Painted at once, since update() could join several scroll steps into one paint and spoil
        // the count per frame.
        view->viewport()->repaint();
        ++frames;
    }
    std::printf("Scrolling %d rows in %d frames of %d visible rows\n", int(after.size()), frames, visible - 2);
    std::printf("  rows laid out (size hints asked): %d\n", ConversationListDelegate::sizeHintCalls());
    // The loop runs at least once, at value 0, so `frames` is never zero. This is an average: one
    // heavy frame can hide among light ones.
    const double painted = double(ConversationListDelegate::paintCalls()) / frames;
    std::printf("  rows painted per frame: %.1f (goal: the visible ones, at most %d: %s)\n", painted, visible,
                painted <= visible ? "ok" : "MISSED");
    // A missed goal shows only in the printed lines, not in the exit code.
    return 0;
}
