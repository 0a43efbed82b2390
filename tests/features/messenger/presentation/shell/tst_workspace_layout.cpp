/*
 * Checks two sets of rules behind the workspace window: how a width, a section and a few flags
 * become a column layout, and how conversations and contacts become the list beside it. Layout
 * cases pass plain values to computeLayout and read the returned WorkspaceLayout. List cases build
 * summaries in memory and hand them to WorkspaceThreads, comparing ids, keys or counts. No widget
 * is created and the cases share no state, so they can run in any order. Larger cases are table
 * driven, with a data slot supplying the rows that the slot of the same base name fetches.
 */
#include "core/chat/chat_contact.h"
#include "core/chat/chat_conversation_summary.h"
#include "features/messenger/presentation/shell/workspace_layout.h"
#include "features/messenger/presentation/shell/workspace_threads.h"

#include <QTest>

namespace {

// Builds a summary holding just what the list rules look at. The defaults describe a seen,
// unpinned, unarchived conversation with no last message, so a call names only what differs.
ChatConversationSummary conversation(const QString& id, bool seen = true, bool pinned = false, bool archived = false,
                                     const QString& lastMessageId = {}) {
    ChatConversationSummary::Fields fields;
    fields.conversationId = id;
    fields.name = QStringLiteral("Conversation ") + id;
    fields.seen = seen;
    fields.isPinned = pinned;
    fields.isArchived = archived;
    // The test is for a null string, not an empty one. Leaving the argument out gives no last
    // message at all, while an empty but non-null id would still attach a snippet.
    if (!lastMessageId.isNull()) {
        ChatMessageSnippet::Fields snippet;
        snippet.id = lastMessageId;
        snippet.message = QStringLiteral("hello");
        fields.lastMessage = ChatMessageSnippet(snippet);
    }
    return ChatConversationSummary(fields);
}

// Reduces rows to their ids in order, so that a comparison checks the ordering alone and a failure
// names the row that is out of place.
QStringList ids(const QList<ChatConversationSummary>& rows) {
    QStringList out;
    for (const auto& row : rows) out.append(row.conversationId());
    return out;
}

}  // namespace

// Lets the enum travel through a QVariant, which the test table uses to store and fetch its
// "section" column. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(WorkspaceSection)

class TestWorkspaceLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds tests as private slots. It pairs a slot with its table by the "_data" suffix,
    // so renaming one without the other leaves the test without its rows.
    void thresholds_data();
    void thresholds();
    void singlePaneTakesTurns_data();
    void singlePaneTakesTurns();
    void informationColumnNeedsEveryCondition();
    void filtersAndUnreadCount_data();
    void filtersAndUnreadCount();
    void contactsSectionListsEveryContact();
    void selectedThreadKey();
    void sort_data();
    void sort();
};

// Each row is one side of one threshold: the width, the section and what must hold.
void TestWorkspaceLayout::thresholds_data() {
    // The values streamed into a row must match these columns in number, order and type. The third
    // one names a layout field as text, so one table can cover fields of different kinds, with
    // flags written as 0 or 1.
    QTest::addColumn<int>("width");
    QTest::addColumn<WorkspaceSection>("section");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    const auto chats = WorkspaceSection::chats;
    const auto calls = WorkspaceSection::calls;
    QTest::newRow("1119 compact sidebar") << 1119 << chats << "sidebarWidth" << 78;
    QTest::newRow("1120 wide sidebar") << 1120 << chats << "sidebarWidth" << 196;
    QTest::newRow("1119 compact flag") << 1119 << chats << "compact" << 1;
    QTest::newRow("1120 not compact") << 1120 << chats << "compact" << 0;
    QTest::newRow("1179 middle 286") << 1179 << chats << "middleWidth" << 286;
    QTest::newRow("1180 middle 310") << 1180 << chats << "middleWidth" << 310;
    QTest::newRow("1499 middle 310") << 1499 << chats << "middleWidth" << 310;
    QTest::newRow("1500 middle 330") << 1500 << chats << "middleWidth" << 330;
    QTest::newRow("1039 single pane") << 1039 << chats << "singlePane" << 1;
    QTest::newRow("1040 two panes") << 1040 << chats << "singlePane" << 0;
    // At 600 a chats layout would be a single pane, since that limit is 1040. The calls section
    // drops its middle column below 980 instead.
    QTest::newRow("calls never single pane") << 600 << calls << "singlePane" << 0;
    QTest::newRow("979 calls no middle") << 979 << calls << "middleShown" << 0;
    QTest::newRow("980 calls middle") << 980 << calls << "middleShown" << 1;
    QTest::newRow("980 calls middle 286") << 980 << calls << "middleWidth" << 286;
    QTest::newRow("settings no middle") << 1800 << WorkspaceSection::settings << "middleShown" << 0;
    QTest::newRow("help no middle") << 1800 << WorkspaceSection::helpSupport << "middleShown" << 0;
    QTest::newRow("1599 information 330") << 1599 << chats << "informationWidth" << 330;
    QTest::newRow("1600 information 360") << 1600 << chats << "informationWidth" << 360;
    // 196 + 310 + 2 + 330 + 1 = 839; from 1359 the rest is 520.
    QTest::newRow("1358 information does not fit") << 1358 << chats << "informationFits" << 0;
    // With the sidebar at 196, the middle at 310 and the information column at 330, width 1358
    // leaves 519 for the conversation and 1359 leaves exactly 520, the smallest rest that is
    // accepted.
    QTest::newRow("1359 information fits") << 1359 << chats << "informationFits" << 1;
    // Below 1320 never, even where the rest would be wide enough.
    QTest::newRow("1319 never fits") << 1319 << chats << "informationFits" << 0;
    QTest::newRow("contacts fits too") << 1400 << WorkspaceSection::contacts << "informationFits" << 1;
    // The width is not what decides here: 1800 would leave 911 beside the same columns in chats,
    // so this row fails to fit because of the section alone.
    QTest::newRow("calls never fits") << 1800 << calls << "informationFits" << 0;
    // 196 + 330 + 2 + 360 + 1 = 889 at 1600: 711 left.
    QTest::newRow("1600 fits with 360") << 1600 << chats << "informationFits" << 1;
}

void TestWorkspaceLayout::thresholds() {
    QFETCH(int, width);
    QFETCH(WorkspaceSection, section);
    QFETCH(QString, value);
    QFETCH(int, expected);
    // The flags are the same for every row: something is selected and the list is not asked for.
    // Only the width and the section vary, so a changed result comes from one of those two.
    const WorkspaceLayout layout = computeLayout({width, section, true, false, true, true});
    const QHash<QString, int> values = {
        {QStringLiteral("sidebarWidth"), layout.sidebarWidth},
        {QStringLiteral("compact"), layout.compactSidebar},
        {QStringLiteral("middleWidth"), layout.middleWidth},
        {QStringLiteral("singlePane"), layout.singlePane},
        {QStringLiteral("middleShown"), layout.middleShown},
        {QStringLiteral("informationWidth"), layout.informationWidth},
        {QStringLiteral("informationFits"), layout.informationFits},
    };
    // QHash::value returns 0 for an unknown key, so without this check a misspelled field name
    // would pass in each row that expects 0.
    QVERIFY(values.contains(value));
    QCOMPARE(values.value(value), expected);
}

// The table covers all four combinations of a selection and the request to show the list. Just one
// of them, selected with the list not requested, puts the conversation in front.
void TestWorkspaceLayout::singlePaneTakesTurns_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("showList");
    QTest::addColumn<bool>("middle");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("back");
    QTest::newRow("nothing selected: list, whatever the flag") << false << false << true << false << false;
    QTest::newRow("nothing selected, flag set") << false << true << true << false << false;
    QTest::newRow("selected: conversation with back") << true << false << false << true << true;
    QTest::newRow("selected, back pressed: list") << true << true << true << false << false;
}

void TestWorkspaceLayout::singlePaneTakesTurns() {
    QFETCH(bool, selected);
    QFETCH(bool, showList);
    // 900 lies below the 1040 limit, so only one pane can be visible. The selection is passed
    // twice, as the third and again as the last value, so both agree in each row.
    const WorkspaceLayout layout = computeLayout({900, WorkspaceSection::chats, selected, showList, true, selected});
    QVERIFY(layout.singlePane);
    QTEST(layout.middleShown, "middle");
    QTEST(layout.rightShown, "right");
    QTEST(layout.showBackButton, "back");
    // In a single pane the list, when visible, takes the whole remaining width, so the two values
    // must be equal for either outcome.
    QCOMPARE(layout.middleFills(), layout.middleShown);
    // Two panes: both, no back button.
    const WorkspaceLayout wide = computeLayout({1200, WorkspaceSection::chats, selected, showList, true, selected});
    // This holds for all four rows, which shows that the list request and the selection stop
    // mattering for the panes once the width is 1040 or more.
    QVERIFY(wide.middleShown && wide.rightShown && !wide.showBackButton && !wide.middleFills());
}

void TestWorkspaceLayout::informationColumnNeedsEveryCondition() {
    // The base case, where everything holds: 1440 less 839 for the other columns leaves 601. The
    // next three lines each change one input, and without this line they would also pass if the
    // column were never shown.
    QVERIFY(computeLayout({1440, WorkspaceSection::chats, true, false, true, true}).informationShown);
    QVERIFY(!computeLayout({1440, WorkspaceSection::chats, true, false, false, true}).informationShown);
    QVERIFY(!computeLayout({1440, WorkspaceSection::chats, true, false, true, false}).informationShown);
    QVERIFY(!computeLayout({1300, WorkspaceSection::chats, true, false, true, true}).informationShown);
    // The calls column at 980 is 286 wide beside the history page, which fills the rest.
    const WorkspaceLayout calls = computeLayout({980, WorkspaceSection::calls, false, false, true, false});
    // Nothing is selected in this call, yet the right pane is shown. In chats at 980 the same
    // input would give a single pane with just the list.
    QVERIFY(calls.rightShown && calls.middleShown && !calls.middleFills());
}

void TestWorkspaceLayout::filtersAndUnreadCount_data() {
    // The expected ids refer to the five conversations built in the test itself: 1 is plain, 2
    // unseen, 3 pinned, 4 unseen, pinned and archived, and 5 archived.
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("searched");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("0 all: not archived") << 0 << false << QStringList{"1", "2", "3"};
    QTest::newRow("1 unread: not archived, not seen") << 1 << false << QStringList{"2"};
    QTest::newRow("2 pinned: not archived, pinned") << 2 << false << QStringList{"3"};
    QTest::newRow("3 archive") << 3 << false << QStringList{"4", "5"};
    QTest::newRow("other index as all") << 7 << false << QStringList{"1", "2", "3"};
    QTest::newRow("negative as all") << -1 << false << QStringList{"1", "2", "3"};
    QTest::newRow("searched all: archived matches too") << 0 << true << QStringList{"1", "2", "3", "4", "5"};
    // Searching widens only the unfiltered list. Row 4 is unseen and pinned, but being archived it
    // stays out of both the unread and the pinned results.
    QTest::newRow("searched unread") << 1 << true << QStringList{"2"};
    QTest::newRow("searched pinned") << 2 << true << QStringList{"3"};
    QTest::newRow("searched archive") << 3 << true << QStringList{"4", "5"};
}

void TestWorkspaceLayout::filtersAndUnreadCount() {
    QFETCH(int, filter);
    QFETCH(bool, searched);
    QFETCH(QStringList, expected);
    const QList<ChatConversationSummary> rows = {
        conversation("1"),
        conversation("2", false),
        conversation("3", true, true),
        conversation("4", false, true, true),  // unseen and archived: never "Unread"
        conversation("5", true, false, true),
    };
    QStringList shown;
    // No contacts are passed, so the items come from conversations, and the dereference relies on
    // each of them carrying a conversation id.
    for (const ConversationListItem& item : WorkspaceThreads::visibleThreads(WorkspaceSection::chats, filter, rows, {}, searched))
        shown.append(*item.conversationId);
    QCOMPARE(shown, expected);
    // The badge counts unseen archived rows too.
    QCOMPARE(WorkspaceThreads::unreadCount(rows), 2);
    // A searched list keeps the count of the unsearched one.
    QCOMPARE(WorkspaceThreads::sidebarUnreadCount(QString(), rows, 9), 2);
    // With a search text the passed count of 9 wins over the 2 found in the rows. With an empty
    // text it is the other way round.
    QCOMPARE(WorkspaceThreads::sidebarUnreadCount(QStringLiteral("ana"), rows, 9), 9);
}

void TestWorkspaceLayout::contactsSectionListsEveryContact() {
    ChatContact::Fields a;
    a.userId = QStringLiteral("7");
    a.userName = QStringLiteral("ana");
    ChatContact::Fields b = a;
    b.userId = QStringLiteral("8");
    b.conversationId = QStringLiteral("21");
    // Filter 3 would mean the archive in chats, and a conversation is passed as well. Neither
    // affects the result: the contacts section lists the two contacts and nothing else.
    const auto rows = WorkspaceThreads::visibleThreads(WorkspaceSection::contacts, 3, {conversation("1")},
                                                       {ChatContact(a), ChatContact(b)});
    QCOMPARE(rows.size(), 2);
    // A contact without a conversation is keyed by its user id with "u:". One that already has a
    // conversation takes that id with "c:", the same form a selected conversation gets.
    QCOMPARE(rows[0].key, QStringLiteral("u:7"));
    QCOMPARE(rows[1].key, QStringLiteral("c:21"));
}

void TestWorkspaceLayout::selectedThreadKey() {
    // The conversation id goes before the user id when both are given. An empty one counts as
    // absent, so the next line falls through to the user.
    QCOMPARE(WorkspaceThreads::selectedThreadKey(QStringLiteral("5"), QStringLiteral("9")), QStringLiteral("c:5"));
    QCOMPARE(WorkspaceThreads::selectedThreadKey(QString(), QStringLiteral("9")), QStringLiteral("u:9"));
    // QString compares null and empty as equal, so this accepts either form of "no key".
    QCOMPARE(WorkspaceThreads::selectedThreadKey(std::nullopt, std::nullopt), QString());
    // Not trimmed: a blank id is still a key, but not a selection.
    QCOMPARE(WorkspaceThreads::selectedThreadKey(QStringLiteral(" "), std::nullopt), QStringLiteral("c: "));
    QVERIFY(!WorkspaceThreads::isThreadSelected(false, QStringLiteral(" "), QStringLiteral("")));
    QVERIFY(WorkspaceThreads::isThreadSelected(false, std::nullopt, QStringLiteral("9")));
    // The leading flag is enough by itself, even with no id of either kind.
    QVERIFY(WorkspaceThreads::isThreadSelected(true, std::nullopt, std::nullopt));
}

void TestWorkspaceLayout::sort_data() {
    QTest::addColumn<QList<ChatConversationSummary>>("rows");
    QTest::addColumn<QStringList>("expected");
    // Fixes the seen and archived flags so that rows differ only in id, last message id and
    // pinning. A null pointer becomes a null string, which makes conversation() leave the last
    // message out.
    const auto row = [](const char* id, const char* last, bool pinned = false) {
        return conversation(QString::fromLatin1(id), true, pinned, false, last ? QString::fromLatin1(last) : QString());
    };
    QTest::newRow("pinned before newer") << QList{row("a", "900"), row("b", "5", true)} << QStringList{"b", "a"};
    // Pinned rows form a group of their own at the front, ordered 50 then 5. The unpinned ones
    // follow as 200 then 10, although 200 is the highest id of all.
    QTest::newRow("pinned rows newest first too")
        << QList{row("a", "10"), row("c", "5", true), row("b", "200"), row("f", "50", true)}
        << QStringList{"f", "c", "b", "a"};
    // Compared as text, "99" would come before "120" in a newest-first order, because 9 is greater
    // than 1. As numbers 120 is the newer.
    QTest::newRow("numeric, not text") << QList{row("a", "99"), row("b", "120")} << QStringList{"b", "a"};
    // No last message or an id that is no number counts as 0; equal keys keep their order.
    QTest::newRow("missing or odd ids count as 0")
        << QList{row("none", nullptr), row("word", "x7"), row("three", "3")} << QStringList{"three", "none", "word"};
}

void TestWorkspaceLayout::sort() {
    QFETCH(QList<ChatConversationSummary>, rows);
    QFETCH(QStringList, expected);
    QCOMPARE(ids(WorkspaceThreads::sortedForDisplay(rows)), expected);
}

// Starts a QCoreApplication only, which is enough as no widget is made. The moc include below is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWorkspaceLayout)
#include "tst_workspace_layout.moc"
