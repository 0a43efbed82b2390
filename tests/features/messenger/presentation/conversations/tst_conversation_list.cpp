/*
 * Checks the conversation list from its row data up to its widgets: building rows, localising
 * labels, updating the model by key, painting, stories, search, filter chips and paging. Panel
 * tests build a PanelRig, change a copy of the panel's props through set(), then read the result
 * from accessors, signal spies or grabbed pixels. Table tests take their cases from the slot of
 * the same name ending in _data. The translation locale is shared by the whole process:
 * initTestCase sets the default, and the test that switches it puts it back, because expected
 * texts are looked up in the current locale.
 */
#include "core/chat/chat_contact.h"
#include "core/chat/chat_conversation_summary.h"
#include "features/messenger/presentation/conversations/conversation_filter_bar.h"
#include "features/messenger/presentation/conversations/conversation_list_delegate.h"
#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_texts.h"
#include "features/messenger/presentation/conversations/conversation_list_view.h"
#include "features/messenger/presentation/conversations/conversation_search_field.h"
#include "features/messenger/presentation/conversations/filter_chip.h"
#include "features/messenger/presentation/conversations/load_more_gate.h"
#include "features/messenger/presentation/conversations/story_strip.h"
#include "features/messenger/presentation/conversations/story_tile_button.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/messenger_panel_message.h"
#include "core/theme/text_run_cache.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"
#include "support/paint_regions.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QApplication>
#include <QWheelEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include "support/patient_waits.h"

namespace {

// Looks a key up in the locale that is current at the call, so an expected text and the code under
// test agree only if both read the same locale. A table slot that calls this runs before the body
// of its test.
QString text(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

// The id shows up in each identifying field: row(3) has key "c:3", conversation "3", user "1003"
// and title "Person 3". Keys begin with "c:" like those fromConversation builds, and the accent is
// seeded from the title, so two calls with the same arguments give equal items and a repeated list
// counts as unchanged.
ConversationListItem row(int id, const QString& preview = QStringLiteral("hi")) {
    ConversationListItem item;
    item.key = QStringLiteral("c:%1").arg(id);
    item.conversationId = QString::number(id);
    item.userId = QString::number(1000 + id);
    item.title = QStringLiteral("Person %1").arg(id);
    item.previewText = preview;
    item.timeLabel = QStringLiteral("5 minutes ago");
    item.accentColor = messengerAccentFromSeed(item.title);
    return item;
}

// One story item is enough to decide the group's state: with seen false the group has something
// unseen, unless it belongs to the viewer. The group id equals the owner's id, so each group in
// one list needs its own ownerId.
StoryGroup group(const QString& ownerId, const QString& name, bool seen) {
    StoryItem::Fields item;
    item.ownerUserId = ownerId;
    item.viewerHasViewed = seen;
    StoryGroup::Fields fields;
    fields.id = ownerId;
    fields.ownerUserId = ownerId;
    fields.name = name;
    fields.items = {StoryItem(item)};
    return StoryGroup(fields);
}

// Ids run upward from first, so with the default the index is one less than the id: index 60 holds
// "c:61", and "c:150" sits at index 149. Tests below that mix indexes and keys rely on this
// offset.
QList<ConversationListItem> rows(int count, int first = 1) {
    QList<ConversationListItem> out;
    for (int i = 0; i < count; ++i) out.append(row(first + i));
    return out;
}

// A shown panel of the given height.
struct PanelRig {
    ConversationListPanel panel;
    // The window is really shown, because layout, visibility and paint events are what many tests
    // measure. The height matters to the story section, which needs more than a set amount of
    // room; the default of 700 is above that limit.
    explicit PanelRig(int height = 700) {
        panel.resize(330, height);
        panel.show();
        (void)QTest::qWaitForWindowExposed(&panel);
    }
    // Starts from the panel's current props, so a change touches just the fields it names and the
    // rest keep their values from earlier calls. The full set is handed back each time, as a poll
    // would do, which means an empty change still exercises the path for unchanged values.
    void set(const std::function<void(ConversationListPanelProps&)>& change) {
        ConversationListPanelProps props = panel.props();
        change(props);
        panel.setProps(props);
    }
};

}  // namespace

// QtTest runs the private slots in the order they are declared and pairs a slot with the one of
// the same name ending in _data. A new test has to be declared here as well as defined, or it is
// not run.
class TestConversationList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void storyLabelsTakeTwoLines_data();
    void storyLabelsTakeTwoLines();
    void searchKeyCapYieldsToTheHint();
    void itemFromConversation();
    void itemFromContact_data();
    void itemFromContact();
    void previewTexts_data();
    void previewTexts();
    void relativeTimes_data();
    void relativeTimes();
    void relativeTimesInTheLanguagesPlurals_data();
    void relativeTimesInTheLanguagesPlurals();
    void filterLabelsAndEmptyStates_data();
    void filterLabelsAndEmptyStates();
    void modelUpdatesByKey();
    void modelKeepsScrollCurrentRowAndRepaintsOnlyChanges();
    void clickThatFocusesTheListOpensTheClickedRow();
    void presenceRepaintsTheDotAlone_data();
    void presenceRepaintsTheDotAlone();
    void rowsSpeakToScreenReaders();
    void rowTextsAreLaidOutOncePerText();
    void rowsPaintInsideTheirOwnRect();
    void selectionFadeRepaintsOnlyTheSelectedRow();
    void cachedRunsElideAndAlign_data();
    void cachedRunsElideAndAlign();
    void listAreaStates();
    void storiesNeedFiltersAndHeight();
    void storyStripTiles();
    void storyStripStaysAtItsStart_data();
    void storyStripStaysAtItsStart();
    void searchSubmitsOnlyOnEnter();
    void searchTakesTextWrittenByAReader();
    void chipsRowsAndRefreshReport();
    void shortListAsksForMoreAfterTheFrame();
    void failedPageIsNotAskedForEveryFrame();
    void filteredListPagesToItsEnd();
    void reloadedShortListAsksForMore();
    void gate_data();
    void gate();
    void chipsFitWhereTheRoomIs_data();
    void chipsFitWhereTheRoomIs();
};

// Runs before any table is built, so texts looked up inside the _data slots come from the default
// locale. Without it the expectations would depend on whatever locale the process started with.
void TestConversationList::initTestCase() { TranslationLookup::instance().setCurrentLocale(AppLocale{}); }

void TestConversationList::storyLabelsTakeTwoLines_data() {
    QTest::addColumn<QString>("label");
    QTest::newRow("short") << QStringLiteral("Lena");
    QTest::newRow("first and last name") << QStringLiteral("Maya Lindqvist");
    QTest::newRow("German") << QStringLiteral("Meine Story");
    QTest::newRow("Arabic") << QStringLiteral("إضافة قصة");
    QTest::newRow("one long word") << QStringLiteral("Supercalifragilistic");
    QTest::newRow("too long for two lines") << QStringLiteral("Ana Beatriz de Oliveira Santos Pereira");
}

// A name under a story tile is read whole where two lines hold it, broken between words.
void TestConversationList::storyLabelsTakeTwoLines() {
    QFETCH(QString, label);
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    const qreal width = StoryTileButton::tileWidth;
    const QFontMetricsF metrics(font);
    // The label is measured with the same bold 12 pixel font that is handed to the splitter;
    // another size or weight here would make the width checks below meaningless.
    const QStringList lines = StoryTileButton::labelLines(label, font, width);
    QVERIFY(!lines.isEmpty() && lines.size() <= 2);
    // Half a pixel of slack absorbs fractional glyph advances, which can add up slightly
    // differently for a part of a text than for the whole.
    for (const QString& line : lines) QVERIFY2(metrics.horizontalAdvance(line) <= width + 0.5, qPrintable(line));
    const bool elided = lines.last().endsWith(QChar(0x2026));
    // Breaking a label drops the space at the break, so both sides are compared with their spaces
    // removed: "Maya" and "Lindqvist" join to "MayaLindqvist". An elided label has lost characters
    // and cannot be compared this way. The label is copied before remove(), which edits in place,
    // since the checks below still need it whole.
    if (!elided) {
        QString joined = lines.join(QString());
        QCOMPARE(joined.remove(QLatin1Char(' ')), QString(label).remove(QLatin1Char(' ')));
    }
    // A label that fits on one line must stay on one line, even when it has a space where it could
    // be broken.
    if (metrics.horizontalAdvance(label) <= width) QCOMPARE(lines, QStringList{label});
    // Two words that fit on two lines are never cut.
    const QStringList words = label.split(QLatin1Char(' '));
    // Both words have to fit on their own for this rule to apply; a single word wider than the
    // tile may still be cut. When the whole label already fits on one line the check above expects
    // one entry, so this one assumes a tile too narrow for both words together.
    if (words.size() == 2 && metrics.horizontalAdvance(words[0]) <= width && metrics.horizontalAdvance(words[1]) <= width)
        QCOMPARE(lines, words);
}

void TestConversationList::searchKeyCapYieldsToTheHint() {
    // Tries the rule by itself with plain widths: a hint of 120 fits in 140 and the key cap stays,
    // a hint of 150 does not and the cap gives way. The field below then shows the same rule
    // following real resizes.
    QVERIFY(ConversationSearchField::showsKeyCap(120, 140));
    QVERIFY(!ConversationSearchField::showsKeyCap(150, 140));
    ConversationSearchField field;
    field.resize(420, 44);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Visibility is polled rather than read once, because the layout may settle only after the
    // event loop has run.
    QTRY_VERIFY(field.keyCap()->isVisible());
    // Narrow: the hint keeps what room there is.
    field.resize(160, 44);
    QTRY_VERIFY(!field.keyCap()->isVisible());
    // Widening again proves that hiding the cap is not final: the choice is made anew for each
    // width.
    field.resize(420, 44);
    QTRY_VERIFY(field.keyCap()->isVisible());
}

void TestConversationList::itemFromConversation() {
    // No message text is set, which is why the preview below is expected to be the "No messages
    // yet" placeholder. The flags are mapped, not copied by name: seen false becomes isUnread, and
    // multipleRecipients becomes isGroup.
    ChatConversationSummary::Fields fields;
    fields.conversationId = QStringLiteral("42");
    fields.userId = QStringLiteral("7");
    fields.name = QStringLiteral("Ana");
    fields.time = QStringLiteral("10:02");
    fields.seen = false;
    fields.isPinned = true;
    fields.multipleRecipients = true;
    fields.userIsOnline = true;
    const ConversationListItem item = ConversationListItem::fromConversation(ChatConversationSummary(fields));
    QCOMPARE(item.key, QStringLiteral("c:42"));
    QCOMPARE(item.conversationId, QStringLiteral("42"));
    QCOMPARE(item.userId, QStringLiteral("7"));
    QCOMPARE(item.previewText, QStringLiteral("No messages yet"));
    QCOMPARE(item.timeLabel, QStringLiteral("10:02"));
    QVERIFY(item.isUnread && item.isPinned && item.isGroup && item.isOnline);
    QCOMPARE(item.accentColor, messengerAccentFromSeed(QStringLiteral("Ana")));
    // Both times are now present, and the relative one wins: "just now" is shown in place of
    // "10:02". The clock time is the fallback for a summary without a timeAgo.
    fields.timeAgo = QStringLiteral("just now");
    QCOMPARE(ConversationListItem::fromConversation(ChatConversationSummary(fields)).timeLabel,
             QStringLiteral("just now"));
}

void TestConversationList::itemFromContact_data() {
    QTest::addColumn<std::optional<QString>>("conversationId");
    QTest::addColumn<bool>("canMessage");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("previewKey");
    QTest::newRow("no conversation") << std::optional<QString>() << true << "u:7" << "start_conversation";
    // An id that is present but empty counts as no conversation for the key, which falls back to
    // the user: "u:7", not "c:". The item's conversationId still carries the empty value through,
    // as the test body checks.
    QTest::newRow("empty conversation id") << std::optional<QString>(QString()) << false << "u:7"
                                           << "messaging_unavailable";
    // A contact with conversation 42 gets "c:42", the same key fromConversation gives that
    // conversation. The model matches rows by key, so the two sources describe one row instead of
    // two.
    QTest::newRow("with a conversation: the conversation's key")
        << std::optional<QString>(QStringLiteral("42")) << true << "c:42" << "start_conversation";
}

void TestConversationList::itemFromContact() {
    QFETCH(std::optional<QString>, conversationId);
    QFETCH(bool, canMessage);
    ChatContact::Fields fields;
    fields.userId = QStringLiteral("7");
    // Both names are given so that the title check can tell them apart: the full name is the one
    // shown.
    fields.userName = QStringLiteral("ana");
    fields.userFullname = QStringLiteral("Ana Lima");
    fields.userLastSeenAgo = QStringLiteral("2 hours ago");
    fields.canSendMessages = canMessage;
    fields.conversationId = conversationId;
    const ConversationListItem item = ConversationListItem::fromContact(ChatContact(fields));
    QTEST(item.key, "key");
    QCOMPARE(item.conversationId, conversationId);
    QCOMPARE(item.title, QStringLiteral("Ana Lima"));
    QFETCH(QString, previewKey);
    // The preview of a contact is no message but an invitation or a notice, picked by
    // canSendMessages: true gives start_conversation, false gives messaging_unavailable.
    QCOMPARE(item.previewText, AppTranslations::text(previewKey));
    QCOMPARE(item.timeLabel, QStringLiteral("2 hours ago"));
    QVERIFY(!item.isUnread && !item.isPinned && !item.isGroup);
}

void TestConversationList::previewTexts_data() {
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("shown");
    // The heart is two code points, the symbol and a variation selector, and both have to survive
    // into the localised text.
    const QString heart = QStringLiteral("\u2764\uFE0F");
    QTest::newRow("reacted") << QStringLiteral("Reacted %1 to a story").arg(heart)
                             << AppTranslations::text(QStringLiteral("reacted_to_story_preview"),
                                                      {{QStringLiteral("reaction"), heart}});
    // Matching ignores case, and the spaces around the reply are dropped: "replied to a story:
    // see you " yields the message "see you". A bare literal is fine in these rows, because QtTest
    // stores it as a QString.
    QTest::newRow("replied with text") << "replied to a story:  see you "
                                       << AppTranslations::text(QStringLiteral("replied_to_story_with_message_preview"),
                                                                {{QStringLiteral("message"), QStringLiteral("see you")}});
    QTest::newRow("replied, capitals") << "REPLIED TO A STORY" << text("replied_to_story_preview");
    // A colon followed by nothing but spaces matches neither the form with a message nor the one
    // without, so the text comes back exactly as it was, spaces included.
    QTest::newRow("replied, only spaces after the colon") << "Replied to a story:   " << "Replied to a story:   ";
    QTest::newRow("multi-line reply falls through") << "Replied to a story: one\ntwo" << "Replied to a story: one\ntwo";
    QTest::newRow("no messages yet") << " No messages yet " << text("no_messages_yet");
    // Trimming is for recognising a known phrase only. An ordinary message keeps its own spaces,
    // while " No messages yet " above is recognised despite them.
    QTest::newRow("a message, untrimmed") << " Photo " << " Photo ";
}

void TestConversationList::previewTexts() {
    QFETCH(QString, preview);
    QTEST(ConversationListTexts::localizedPreviewText(preview), "shown");
}

void TestConversationList::relativeTimes_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    // Builds the expected text for forms that carry a number. The singular keys above take no
    // count, so they go through text() instead.
    const auto count = [](const char* key, const char* n) {
        return AppTranslations::text(QString::fromLatin1(key), {{QStringLiteral("count"), QString::fromLatin1(n)}});
    };
    // Case and outer spaces are ignored when a label is recognised, yet the blank label further
    // down comes back with its spaces, because it matches nothing.
    QTest::newRow("just now") << " Just Now " << text("time_just_now");
    QTest::newRow("now") << "now" << text("time_just_now");
    QTest::newRow("seconds ago") << "seconds ago" << text("time_just_now");
    QTest::newRow("1 second") << "1 second ago" << text("time_second_ago");
    // The number, not the unit's spelling, picks the form.
    QTest::newRow("1 seconds: one") << "1 seconds ago" << text("time_second_ago");
    QTest::newRow("1 minutes: one") << "1 minutes ago" << text("time_minute_ago");
    QTest::newRow("2 minute: other") << "2 minute ago" << count("time_minutes_ago", "2");
    QTest::newRow("1 minute") << "1 minute ago" << text("time_minute_ago");
    QTest::newRow("2 Hours") << "2 Hours ago" << count("time_hours_ago", "2");
    QTest::newRow("3 days") << "3 days ago" << count("time_days_ago", "3");
    QTest::newRow("1 week") << "1 week ago" << text("time_week_ago");
    QTest::newRow("5 months") << "5 months ago" << count("time_months_ago", "5");
    QTest::newRow("1 year") << "1 year ago" << text("time_year_ago");
    // Read in English, the server's own spelling stays.
    QTest::newRow("yesterday unchanged") << "yesterday" << "yesterday";
    // "min" is not one of the recognised unit words, so the label passes through instead of being
    // guessed at.
    QTest::newRow("5 min unchanged") << "5 min ago" << "5 min ago";
    QTest::newRow("blank unchanged") << "  " << "  ";
    QTest::newRow("empty") << "" << "";
}

void TestConversationList::relativeTimes() {
    QFETCH(QString, label);
    QTEST(ConversationListTexts::localizedRelativeTimeLabel(label), "shown");
}

void TestConversationList::relativeTimesInTheLanguagesPlurals_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    // The expected texts are written out in full, since this slot runs before the test body
    // switches the language: a lookup here would give the default locale's text. The row name
    // joins language and label, which keeps the same label apart in several languages.
    const auto row = [](const char* language, const char* label, const char* shown) {
        QTest::addRow("%s %s", language, label) << QString::fromLatin1(language) << QString::fromLatin1(label)
                                               << QString::fromUtf8(shown);
    };
    row("ar", "1 minute ago", "منذ دقيقة واحدة");
    row("ar", "2 minutes ago", "منذ دقيقتين");
    // Arabic uses different forms for one, two, three to ten, and eleven upward, so 10 and 11 sit
    // on either side of a boundary: 10 takes the plural noun, 11 the singular with an ending.
    row("ar", "5 minutes ago", "منذ 5 دقائق");
    row("ar", "10 minutes ago", "منذ 10 دقائق");
    row("ar", "11 minutes ago", "منذ 11 دقيقة");
    row("ar", "3 days ago", "منذ 3 أيام");
    row("ar", "15 days ago", "منذ 15 يومًا");
    row("ar", "Yesterday", "أمس");
    // In Russian the last digits decide: 21 takes the form of one, 3 the form for few, and 5 the
    // form for many. A plain split into one and other would get 21 and 3 wrong.
    row("ru", "21 minutes ago", "21 минуту назад");
    row("ru", "3 hours ago", "3 часа назад");
    row("ru", "5 years ago", "5 лет назад");
    // Romanian puts "de" between the number and the noun from 20 upward, which a rule that only
    // changes the noun would miss.
    row("ro", "20 minutes ago", "acum 20 de minute");
    row("fr", "2 hours ago", "il y a 2 heures");
    row("de", "yesterday", "Gestern");
    row("en", "1 minutes ago", "1 minute ago");
}

void TestConversationList::relativeTimesInTheLanguagesPlurals() {
    QFETCH(QString, language);
    QFETCH(QString, label);
    TranslationLookup::instance().setCurrentLocale(AppLocale::fromName(language));
    // QTEST leaves the function at once when it fails, so the default locale is put back by a
    // guard and not by a last line. Otherwise one failing row would leave its language set for the
    // tests that follow.
    const auto back = qScopeGuard([] { TranslationLookup::instance().setCurrentLocale(AppLocale{}); });
    QTEST(ConversationListTexts::localizedRelativeTimeLabel(label), "shown");
}

void TestConversationList::filterLabelsAndEmptyStates_data() {
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    const QStringList chats{"All", "Unread", "Pinned", "Archive"};
    QTest::newRow("all") << chats << 0 << "no_conversations_yet" << "conversations_empty";
    QTest::newRow("unread") << chats << 1 << "no_unread_conversations" << "unread_conversations_empty";
    QTest::newRow("pinned") << chats << 2 << "no_pinned_conversations" << "pinned_conversations_empty";
    QTest::newRow("archive") << chats << 3 << "no_archived_conversations" << "archived_conversations_empty";
    // An index outside the list, on either side, falls back to the general empty state and must
    // not read past the filters. With four filters 4 is the first index beyond the end.
    QTest::newRow("out of range") << chats << 4 << "no_conversations_yet" << "conversations_empty";
    QTest::newRow("negative") << chats << -1 << "no_conversations_yet" << "conversations_empty";
    QTest::newRow("contacts: no filters") << QStringList{} << 0 << "no_conversations_yet" << "conversations_empty";
    // The two lookups differ on purpose here: " Archived " is given the label of the archive
    // filter in the test body, but as the chosen filter it does not select the archive's own empty
    // state.
    QTest::newRow("' Archived ' is the general state") << QStringList{" Archived "} << 0 << "no_conversations_yet"
                                                       << "conversations_empty";
}

void TestConversationList::filterLabelsAndEmptyStates() {
    QFETCH(QStringList, filters);
    QFETCH(int, index);
    const auto state = ConversationListTexts::emptyStateForFilter(filters, index);
    QTEST(state.titleKey, "title");
    QTEST(state.subtitleKey, "subtitle");
    QCOMPARE(ConversationListTexts::localizedFilterLabel(QStringLiteral(" Archived ")), text("archive"));
    QCOMPARE(ConversationListTexts::localizedFilterLabel(QStringLiteral("UNREAD")), text("unread"));
    QCOMPARE(ConversationListTexts::localizedFilterLabel(QStringLiteral("Groups")), QStringLiteral("Groups"));
}

void TestConversationList::modelUpdatesByKey() {
    ConversationListModel model;
    // Watches every change signal of the model and checks it against the rows it reports, so a
    // wrong insert, move or remove range fails this test even if the final rows are right.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setItems(rows(5));
    model.setFooter(ConversationListModel::Footer::loadingText);
    // The footer is a row of the model: five items give six rows, and the footer sits at index 5.
    // Code that walks rowCount() therefore has to ask isFooterRow before it treats a row as a
    // conversation.
    QCOMPARE(model.rowCount(), 6);
    QVERIFY(model.isFooterRow(5));
    // One row moves to the top with a new preview, one goes, one arrives.
    QList<ConversationListItem> next = rows(5);
    // Traced by id, 1 2 3 4 5 becomes 4 1 2 3 5 after the move, 4 1 3 5 after the removal and 4 1
    // 3 5 9 at the end. The footer stays on throughout, so the update also has to keep it last.
    next.move(3, 0);
    next[0].previewText = QStringLiteral("new message");
    next.removeAt(2);
    next.append(row(9));
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setItems(next);
    QCOMPARE(model.items(), next);
    // A single move shows that the rows were matched by key: conversation 4 was carried up instead
    // of being removed and inserted, which would lose the view's current row or selection on it.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.lastChangedRowCount(), 2);
    for (int i = 0; i < next.size(); ++i) QCOMPARE(model.data(model.index(i), ConversationListModel::keyRole).toString(), next[i].key);
    model.setFooter(ConversationListModel::Footer::none);
    QCOMPARE(model.rowCount(), next.size());
    // A server that lists one row twice still gives a consistent model.
    next.append(next.first());
    // Keys normally identify one row, but here the first key comes twice. Both rows are kept, so
    // the count is still that of the list handed in, and the tester keeps checking the signals on
    // the way.
    model.setItems(next);
    QCOMPARE(model.rowCount(), next.size());
}

void TestConversationList::modelKeepsScrollCurrentRowAndRepaintsOnlyChanges() {
    PanelRig rig(600);
    rig.set([](ConversationListPanelProps& p) {
        p.items = rows(200);
        p.hasMore = false;
    });
    ConversationListView* view = rig.panel.listView();
    // The scroll position and the current row are set apart from each other, so that each has to
    // survive the update by itself and not as a side effect of the other.
    view->verticalScrollBar()->setValue(3000);
    view->setCurrentIndex(rig.panel.model()->index(60));
    const QString currentKey = rig.panel.model()->data(view->currentIndex(), ConversationListModel::keyRole).toString();
    const int scroll = view->verticalScrollBar()->value();
    // A poll: two rows change in place.
    QList<ConversationListItem> next = rows(200);
    next[10].previewText = QStringLiteral("changed");
    next[150].isUnread = true;
    QSignalSpy changed(rig.panel.model(), &QAbstractItemModel::dataChanged);
    // A reset would drop the view's current index and its scroll position, so a poll has to arrive
    // as changes to single rows.
    QSignalSpy reset(rig.panel.model(), &QAbstractItemModel::modelReset);
    rig.set([&next](ConversationListPanelProps& p) { p.items = next; });
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(view->verticalScrollBar()->value(), scroll);
    QCOMPARE(rig.panel.model()->data(view->currentIndex(), ConversationListModel::keyRole).toString(), currentKey);
    // A conversation that moves to the top above the viewport keeps the current row's key.
    next.move(199, 0);
    rig.set([&next](ConversationListPanelProps& p) { p.items = next; });
    QCOMPARE(rig.panel.model()->data(view->currentIndex(), ConversationListModel::keyRole).toString(), currentKey);
}

// The open conversation is far down the list, the list has no current row and no focus: the
// click that gives it the focus opens the row under the pointer, and nothing scrolls.
void TestConversationList::clickThatFocusesTheListOpensTheClickedRow() {
    PanelRig rig(600);
    rig.set([](ConversationListPanelProps& p) {
        p.items = rows(200);
        p.hasMore = false;
        p.selectedItemKey = QStringLiteral("c:150");
    });
    rig.panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.panel));
    ConversationListView* view = rig.panel.listView();
    // Undoes any scrolling the selected key may have caused, so row 4 is in view and has a
    // rectangle to click. The next two checks pin the starting state: without them the click could
    // pass on a list that already had the focus.
    view->verticalScrollBar()->setValue(0);
    QVERIFY(!view->currentIndex().isValid());
    QVERIFY(!view->hasFocus());
    QSignalSpy chosen(view, &ConversationListView::rowChosen);
    const QRect aimed = view->visualRect(rig.panel.model()->index(4));
    // The click goes to the viewport, since that is the widget that gets the mouse in a scroll
    // area; visualRect() is in its coordinates too.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, aimed.center());
    QVERIFY(view->hasFocus());
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toInt(), 4);
    QCOMPARE(view->currentIndex().row(), 4);
    // The keyboard still arrives on the open conversation.
    view->clearFocus();
    // Both the focus and the current row are cleared, because the jump to the open conversation is
    // expected when the list has no current row. Arriving by Tab then lands on index 149, which
    // holds "c:150", while the earlier click stayed on the row under the pointer.
    view->setCurrentIndex({});
    view->setFocus(Qt::TabFocusReason);
    QCOMPARE(view->currentIndex().row(), 149);
}

void TestConversationList::presenceRepaintsTheDotAlone_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void TestConversationList::presenceRepaintsTheDotAlone() {
    QFETCH(Qt::LayoutDirection, direction);
    PanelRig rig(600);
    rig.panel.setLayoutDirection(direction);
    QList<ConversationListItem> items = rows(5);
    items[1].isOnline = true;
    rig.set([&items](ConversationListPanelProps& p) {
        p.items = items;
        p.hasMore = false;
    });
    ConversationListView* view = rig.panel.listView();
    ConversationListModel* model = rig.panel.model();
    PaintRegions paints;
    // Collects the areas of the paint events that reach the viewport. It is installed before the
    // events are processed so that the first paint is over before anything is measured.
    view->viewport()->installEventFilter(&paints);
    QCoreApplication::processEvents();
    const QRect rowRect = view->visualRect(model->index(1));
    // The delegate gives the dot's place for the direction in use, so one test body serves both
    // layouts, and the repainted area is compared with the very rectangle the delegate names.
    const QRect dot = ConversationListDelegate::onlineDotRect(rowRect, direction);
    QVERIFY(rowRect.contains(dot));
    const QColor green = QColor::fromRgba(0xFF22C55E);
    const auto dotColour = [&] { return view->viewport()->grab().toImage().pixelColor(dot.center()).rgb(); };
    QCOMPARE(dotColour(), green.rgb());

    // The first paint and the grab above both go through the filter, so the region is emptied
    // here; what it holds afterwards comes from the presence change.
    paints.region = {};
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    items[1].isOnline = false;
    rig.set([&items](ConversationListPanelProps& p) { p.items = items; });
    QTRY_VERIFY(!paints.region.isEmpty());
    // Presence is stored in the model without dataChanged, which would make the view repaint the
    // whole row. A listener that needs presence cannot rely on that signal.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model->lastChangedRowCount(), 0);
    QCOMPARE(model->items(), items);
    QVERIFY(!model->itemAt(1)->isOnline);
    QVERIFY(paints.region.contains(dot));
    // The centre of the row lies outside the dot, so a repaint of the full row would be caught
    // here.
    QVERIFY(!paints.region.contains(rowRect.center()));
    QVERIFY(dotColour() != green.rgb());
    items[1].isOnline = true;
    rig.set([&items](ConversationListPanelProps& p) { p.items = items; });
    QCOMPARE(dotColour(), green.rgb());

    // Anything else about the row repaints all of it.
    QCoreApplication::processEvents();
    paints.region = {};
    // Presence and title change together, and the shortcut for the dot must not swallow the rest:
    // one dataChanged is sent and the whole row is painted.
    items[1].isOnline = false;
    items[1].title = QStringLiteral("Renamed");
    rig.set([&items](ConversationListPanelProps& p) { p.items = items; });
    QTRY_VERIFY(paints.region.contains(rowRect.center()));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model->lastChangedRowCount(), 1);
}

void TestConversationList::rowsSpeakToScreenReaders() {
    ConversationListModel model;
    ConversationListItem item = row(1, QStringLiteral("1 minute ago"));
    item.previewText = QStringLiteral("Replied to a story");
    item.isUnread = true;
    item.isPinned = true;
    model.setItems({item});
    const QModelIndex index = model.index(0);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), item.title);
    const QString spoken = index.data(Qt::AccessibleTextRole).toString();
    // The spoken text is built from the title, the localised preview, the localised time and then
    // the states, in that order. The time is the "5 minutes ago" that row() fills in, so it goes
    // through the same translation as the visible label.
    QCOMPARE(spoken, QStringList({item.title, text("replied_to_story_preview"),
                                AppTranslations::text(QStringLiteral("time_minutes_ago"),
                                                      {{QStringLiteral("count"), QStringLiteral("5")}}),
                                text("unread"), text("pinned")})
                       .join(QStringLiteral(", ")));
    QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(), text("replied_to_story_preview"));
}

void TestConversationList::selectionFadeRepaintsOnlyTheSelectedRow() {
    PanelRig rig(600);
    rig.set([](ConversationListPanelProps& p) {
        p.items = rows(12);
        p.hasMore = false;
        p.selectedItemKey = QStringLiteral("c:1");
    });
    ConversationListView* view = rig.panel.listView();
    QWidget* viewport = view->viewport();
    // Gives the first selection time to settle, so that its painting is not mistaken for the fade
    // started by the next change.
    QTest::qWait(50);
    rig.set([](ConversationListPanelProps& p) { p.selectedItemKey = QStringLiteral("c:4"); });
    QVariantAnimation* fade = nullptr;
    // The fade is looked for by what it does: it is running and plays once. The loop count leaves
    // out animations that repeat.
    for (QVariantAnimation* animation : rig.panel.findChildren<QVariantAnimation*>())
        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() == 1)
            fade = animation;
    QVERIFY(fade);
    // The fade held while the selection itself repaints the rows that changed; from then on
    // only the fade paints, and its last step at least once however slow the machine.
    fade->pause();
    QCoreApplication::processEvents();
    viewport->repaint();
    PaintRegions paints;
    viewport->installEventFilter(&paints);
    fade->resume();
    QTRY_VERIFY(fade->state() == QAbstractAnimation::Stopped && paints.count >= 1);
    // A late paint that strays outside the row still has time to arrive before the filter is taken
    // off.
    QTest::qWait(20);
    viewport->removeEventFilter(&paints);
    const QRect selected = view->visualRect(rig.panel.model()->index(3)).intersected(viewport->rect());
    QVERIFY(selected.contains(paints.region.boundingRect()));
    // It ends fully drawn: a paint now shows the selected row highlighted.
    const QImage shot = viewport->grab().toImage();
    const QRect unselected = view->visualRect(rig.panel.model()->index(6));
    // Samples near the right edge at half height, the same spot in both rows, so that the
    // background is compared. Row 6 is neither the old nor the new selection.
    const auto side = [](const QRect& r) { return QPoint(r.right() - 10, r.center().y()); };
    QVERIFY(shot.pixelColor(side(selected)) != shot.pixelColor(side(unselected)));
}

void TestConversationList::rowTextsAreLaidOutOncePerText() {
    PanelRig rig(600);
    QList<ConversationListItem> items = rows(12);
    items[2].previewText = QStringLiteral("on my way \U0001F600\U0001F44D");
    rig.set([&items](ConversationListPanelProps& p) {
        p.items = items;
        p.hasMore = false;
    });
    ConversationListView* view = rig.panel.listView();
    (void)view->viewport()->grab();
    // The grab above has filled the cache, so counting starts from a warm state. Both counters are
    // cleared together: one proves that rows were painted, the other that painting them laid out
    // no text.
    TextRunCache::resetLayoutCount();
    ConversationListDelegate::resetCounters();
    // Hover, fades and polls repaint rows whose texts did not change: nothing is shaped again.
    (void)view->viewport()->grab();
    QVERIFY(ConversationListDelegate::paintCalls() > 5);
    QCOMPARE(TextRunCache::layoutCount(), 0);
    // A new preview is laid out once, the rest are reused.
    items[2].previewText = QStringLiteral("changed \U0001F602");
    rig.set([&items](ConversationListPanelProps& p) { p.items = items; });
    (void)view->viewport()->grab();
    QCOMPARE(TextRunCache::layoutCount(), 1);
}

void TestConversationList::rowsPaintInsideTheirOwnRect() {
    // Marks stacked on one letter rise far above it; a row draws none of them over the rows above.
    const QString stacked = QStringLiteral("O") + QString::fromUtf16(u"\u0301\u0302\u0303").repeated(60);
    PanelRig rig(600);
    QList<ConversationListItem> items = rows(6);
    rig.set([&items](ConversationListPanelProps& p) {
        p.items = items;
        p.hasMore = false;
    });
    ConversationListView* view = rig.panel.listView();
    const QRect flooded = view->visualRect(rig.panel.model()->index(3));
    // Covers all that lies above row 3, from the top of the viewport to that row's upper edge. Row
    // 3 is painted after those rows, so marks that spill over would stay visible there.
    const QRect above(0, 0, view->viewport()->width(), flooded.top());
    QVERIFY(!above.isEmpty());
    // The whole list is painted, the flooded row after the rows above it.
    const auto aboveShot = [&] { return view->viewport()->grab().toImage().copy(above); };
    const QImage before = aboveShot();
    items[3].title = stacked;
    items[3].previewText = stacked;
    rig.set([&items](ConversationListPanelProps& p) { p.items = items; });
    // Compares whole images, so a single stray pixel is enough to fail.
    QCOMPARE(aboveShot(), before);
}

void TestConversationList::cachedRunsElideAndAlign_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("inkAtLeft");
    const QString longLatin = QStringLiteral("A very long conversation title that cannot fit in the row at all");
    // The text is Arabic and too long for the box, so it is cut at its left end, while its start
    // has to stay at the right edge.
    const QString longArabic = QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627 \u0628\u0643 \u0641\u064a "
                                                 "\u0627\u0644\u0645\u062d\u0627\u062f\u062b\u0629 "
                                                 "\u0627\u0644\u0637\u0648\u064a\u0644\u0629 \u062c\u062f\u0627 "
                                                 "\u0627\u0644\u062a\u064a \u0644\u0627 \u062a\u062a\u0633\u0639");
    QTest::newRow("short, left") << QStringLiteral("Hi") << int(Qt::AlignLeft) << true;
    QTest::newRow("short, right") << QStringLiteral("Hi") << int(Qt::AlignRight) << false;
    QTest::newRow("long, left") << longLatin << int(Qt::AlignLeft) << true;
    QTest::newRow("right-to-left, short, left") << QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627") << int(Qt::AlignLeft) << true;
    QTest::newRow("right-to-left, short, right") << QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627") << int(Qt::AlignRight) << false;
    QTest::newRow("right-to-left, long, right") << longArabic << int(Qt::AlignRight) << false;
}

void TestConversationList::cachedRunsElideAndAlign() {
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(bool, inkAtLeft);
    QImage image(400, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The box is well inside the image and leaves a margin on each side, so text that leaves the
    // box is still drawn on the image and can be measured.
    const QRect box(100, 10, 200, 20);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // AlignAbsolute keeps left and right literal. Without it Qt may swap the two sides for a
        // right-to-left layout, and the expected side would no longer be the one asked for.
        TextRunCache::drawElided(painter, box, Qt::Alignment(alignment) | Qt::AlignVCenter | Qt::AlignAbsolute, text);
    }
    // The starting values are beyond the opposite edges, so the first dark pixel replaces them
    // all. If right is still -1 after the scan, no ink was found.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    QVERIFY2(right >= 0, "nothing drawn");
    // Elided inside the box, never past it, and placed at the side asked for.
    QVERIFY2(left >= box.left() - 1 && right <= box.right() + 1, qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
    QVERIFY(top >= box.top() - 2 && bottom <= box.bottom() + 2);
    if (inkAtLeft) QVERIFY2(left <= box.left() + 4, qPrintable(QString::number(left)));
    else QVERIFY2(right >= box.right() - 4, qPrintable(QString::number(right)));
}

void TestConversationList::listAreaStates() {
    PanelRig rig;
    using Area = ConversationListPanel::ListArea;
    // Loading comes first in the order: the spinner is shown although three rows are already
    // there. The steps below then take away one reason at a time, so each sees what ranks next.
    rig.set([](ConversationListPanelProps& p) {
        p.isLoading = true;
        p.items = rows(3);
    });
    QCOMPARE(rig.panel.listArea(), Area::spinner);
    rig.set([](ConversationListPanelProps& p) {
        p.isLoading = false;
        p.errorText = QStringLiteral("Server down");
    });
    QCOMPARE(rig.panel.listArea(), Area::rows);  // rows win over the error
    // The error text set in the step before is still in the props, so emptying the rows is what
    // brings it out. The title is a fixed text and the error itself becomes the subtitle.
    rig.set([](ConversationListPanelProps& p) { p.items.clear(); });
    QCOMPARE(rig.panel.listArea(), Area::message);
    QCOMPARE(rig.panel.panelMessage()->title(), text("unable_to_load_conversations"));
    QCOMPARE(rig.panel.panelMessage()->subtitle(), QStringLiteral("Server down"));
    rig.set([](ConversationListPanelProps& p) {
        p.errorText.reset();
        p.filters = {"All", "Unread", "Pinned", "Archive"};
        // With no rows and no error, the message comes from the selected filter: index 2 is
        // "Pinned".
        p.selectedFilterIndex = 2;
    });
    QCOMPARE(rig.panel.panelMessage()->title(), text("no_pinned_conversations"));
}

void TestConversationList::storiesNeedFiltersAndHeight() {
    // The available height is the panel's less 16 above and 12 below.
    PanelRig low(520 + 28);
    low.set([](ConversationListPanelProps& p) { p.filters = {"All"}; });
    QVERIFY(!low.panel.isStoriesSectionShown());
    QVERIFY(low.panel.isFilterBarShown());
    PanelRig tall(521 + 28);
    tall.set([](ConversationListPanelProps& p) { p.filters = {"All"}; });
    QVERIFY(tall.panel.isStoriesSectionShown());
    // Tall enough but without filters, so height alone does not bring the stories up: both
    // conditions have to hold.
    tall.set([](ConversationListPanelProps& p) { p.filters.clear(); });
    QVERIFY(!tall.panel.isStoriesSectionShown());
    QVERIFY(!tall.panel.isFilterBarShown());
}

void TestConversationList::storyStripStaysAtItsStart_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

// Filling and reloading, the strip shows its add-story tile in full at its start edge, until
// the member moves it; then it stays where the member left it.
void TestConversationList::storyStripStaysAtItsStart() {
    QFETCH(Qt::LayoutDirection, direction);
    PanelRig rig;
    rig.panel.setLayoutDirection(direction);
    const auto groups = [](int count) {
        QList<StoryGroup> out;
        // Owner ids start at 10, so none of them is the viewer's "1" and all the groups count as
        // friends.
        for (int i = 0; i < count; ++i) out.append(group(QString::number(10 + i), "Friend", false));
        return out;
    };
    rig.set([&](ConversationListPanelProps& p) {
        p.filters = {"All"};
        p.viewerUserId = QStringLiteral("1");
        p.stories = groups(6);
    });
    StoryStrip* strip = rig.panel.storyStrip();
    auto* area = strip->findChild<QScrollArea*>();
    QScrollBar* bar = area->horizontalScrollBar();
    // Measures the tile inside the viewport instead of reading the scroll bar, so the same check
    // holds for the left edge and for the right edge.
    const auto addStoryInFull = [&] {
        QWidget* add = strip->tiles().first();
        return area->viewport()->rect().contains(QRect(add->mapTo(area->viewport(), QPoint(0, 0)), add->size()));
    };
    // There is nothing to scroll until the tiles are laid out, and moving the bar before that
    // would do nothing.
    QTRY_VERIFY(bar->maximum() > 0);
    // Moved by something else than the member (a focus while the strip was narrow, say).
    bar->setValue(bar->maximum());
    rig.set([&](ConversationListPanelProps& p) { p.stories = groups(8); });
    QTRY_VERIFY(addStoryInFull());
    bar->setValue(bar->maximum());
    rig.set([&](ConversationListPanelProps& p) { p.stories = groups(9); });
    QTRY_VERIFY(addStoryInFull());
    // Only the vertical angle is set, two notches downward, as an ordinary mouse wheel sends it;
    // the strip has to turn that into sideways movement. It is sent to the viewport because this
    // is the way a real wheel arrives, and it counts as the member's own move, unlike setValue()
    // above.
    QWheelEvent wheel(QPointF(20, 20), area->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);
    // The position is read before the reload, and the check that it is above zero makes sure the
    // wheel had an effect. Otherwise staying put could not be told from going back to the start.
    const int kept = bar->value();
    QVERIFY(kept > 0);
    rig.set([&](ConversationListPanelProps& p) { p.stories = groups(10); });
    QCOMPARE(bar->value(), kept);
    QVERIFY(strip->wasScrolledByMember());
}

void TestConversationList::storyStripTiles() {
    PanelRig rig;
    QSignalSpy add(&rig.panel, &ConversationListPanel::addStoryRequested);
    QSignalSpy open(&rig.panel, &ConversationListPanel::storyOpened);
    QSignalSpy viewAll(&rig.panel, &ConversationListPanel::viewAllStoriesRequested);
    rig.set([](ConversationListPanelProps& p) {
        p.filters = {"All"};
        p.isLoadingStories = true;
        p.viewerName = QStringLiteral("  ");
    });
    StoryStrip* strip = rig.panel.storyStrip();
    // With no groups yet, loading fills the strip with placeholders beside the add-story tile,
    // which comes first. A viewer name of only spaces counts as missing, so the avatar is named
    // with the "you" text.
    QCOMPARE(strip->tiles().size(), 4);
    QCOMPARE(strip->tiles()[1]->values().kind, StoryTileButton::Kind::skeleton);
    QCOMPARE(strip->tiles()[0]->avatarName(), text("you"));
    QCOMPARE(strip->tiles()[0]->label(), text("add_story"));
    rig.set([](ConversationListPanelProps& p) {
        p.viewerUserId = QStringLiteral("1");
        p.stories = {group("2", "Omar", false), group("1", "Maya", false)};
    });
    // The loading flag is still on, but real groups replace the placeholders: one add tile and two
    // groups. The groups keep the order in which they were given.
    QCOMPARE(strip->tiles().size(), 3);
    QCOMPARE(strip->tiles()[1]->label(), QStringLiteral("Omar"));
    QVERIFY(strip->tiles()[1]->values().tile.hasUnseenItems);
    // The viewer's own group is never unseen.
    QCOMPARE(strip->tiles()[2]->label(), text("my_story"));
    // Maya's group was built as not seen, so this shows that ownership overrides it: its owner "1"
    // is the viewer.
    QVERIFY(!strip->tiles()[2]->values().tile.hasUnseenItems);
    QTest::mouseClick(strip->tiles()[2], Qt::LeftButton);
    QTest::mouseClick(strip->tiles()[0], Qt::LeftButton);
    QTest::mouseClick(strip->viewAllButton(), Qt::LeftButton);
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.first().first().value<StoryGroup>().name(), QStringLiteral("Maya"));
    QCOMPARE(add.count(), 1);
    QCOMPARE(viewAll.count(), 1);
    // The error shows only while there are no groups.
    QVERIFY(strip->errorLabel()->isHidden());
    rig.set([](ConversationListPanelProps& p) {
        p.stories.clear();
        p.isLoadingStories = false;
        p.storiesError = QStringLiteral("Stories are resting");
    });
    QVERIFY(!strip->errorLabel()->isHidden());
    for (StoryTileButton* tile : strip->tiles()) QVERIFY(!tile->accessibleName().isEmpty());
    // Polls hand the same values again; the error is still cut to the strip's width when it
    // narrows, and a changed error still shows.
    const QString longError = QStringLiteral("Stories are resting for a long while, come back later please");
    rig.set([&](ConversationListPanelProps& p) { p.storiesError = longError; });
    // Resizing the strip directly narrows it without new props, so the text has to be cut again
    // from the resize alone.
    strip->resize(120, strip->height());
    const QString narrow = strip->errorLabel()->text();
    QVERIFY(narrow.endsWith(QChar(0x2026)));
    // The storiesError prop is the same as before, so this is a poll without news. Writing the
    // full text back into the label here would undo the cut.
    rig.set([](ConversationListPanelProps& p) { p.isLoadingMore = false; });
    QCOMPARE(strip->errorLabel()->text(), narrow);
    // The full error comes back, which is possible only if it is kept apart from the shortened
    // text in the label.
    strip->resize(2000, strip->height());
    QCOMPARE(strip->errorLabel()->text(), longError);
    rig.set([](ConversationListPanelProps& p) { p.storiesError = QStringLiteral("Back soon"); });
    QCOMPARE(strip->errorLabel()->text(), QStringLiteral("Back soon"));
}

void TestConversationList::searchSubmitsOnlyOnEnter() {
    PanelRig rig;
    QSignalSpy submitted(&rig.panel, &ConversationListPanel::searchSubmitted);
    QSignalSpy edited(&rig.panel, &ConversationListPanel::searchTextChanged);
    QLineEdit* field = rig.panel.searchField()->lineEdit();
    QCOMPARE(field->placeholderText(), text("search_anything"));
    QCOMPARE(field->accessibleName(), text("search_anything"));
    QTest::keyClicks(field, QStringLiteral("ana"));
    QCOMPARE(submitted.count(), 0);
    // Each key reports an edit, so only the last one is compared with the whole word; submitting
    // stays at zero until Return.
    QCOMPARE(edited.last().first().toString(), QStringLiteral("ana"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(submitted.count(), 1);
    QCOMPARE(submitted.first().first().toString(), QStringLiteral("ana"));
    // The workspace clearing its copy clears the field.
    rig.set([](ConversationListPanelProps& p) { p.searchText.clear(); });
    // The field follows the searchText prop even though its text was typed in, so an owner that
    // ignores the edit signal would lose what the user wrote at its next update.
    QCOMPARE(field->text(), QString());
}

void TestConversationList::searchTakesTextWrittenByAReader() {
    PanelRig rig;
    QSignalSpy edited(&rig.panel, &ConversationListPanel::searchTextChanged);
    QLineEdit* field = rig.panel.searchField()->lineEdit();
    // Asks for the accessible interface of the inner line edit, since that is the node an
    // assistive tool writes to.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(field);
    QVERIFY(node && node->editableTextInterface());
    // Replaces the whole text in one step and without any key events. It has to be told as one
    // edit, so the panel cannot depend on key presses to notice changes.
    node->editableTextInterface()->replaceText(0, int(field->text().size()), QStringLiteral("Ken"));
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.last().first().toString(), QStringLiteral("Ken"));
    // The workspace's own copy coming back is not told again as an edit.
    rig.set([](ConversationListPanelProps& p) { p.searchText = QStringLiteral("Kenji"); });
    QCOMPARE(field->text(), QStringLiteral("Kenji"));
    // If text set from the props were reported as an edit, the owner and the field could keep
    // answering each other; the count therefore stays at one.
    QCOMPARE(edited.count(), 1);
}

void TestConversationList::chipsRowsAndRefreshReport() {
    PanelRig rig;
    rig.set([](ConversationListPanelProps& p) {
        p.filters = {"All", "Unread", "Pinned", "Archive"};
        p.selectedFilterIndex = 1;
        p.items = rows(3);
        p.selectedItemKey = QStringLiteral("c:2");
    });
    QSignalSpy filter(&rig.panel, &ConversationListPanel::filterSelected);
    QSignalSpy selected(&rig.panel, &ConversationListPanel::itemSelected);
    QSignalSpy refresh(&rig.panel, &ConversationListPanel::refreshRequested);
    const auto chips = rig.panel.filterBar()->chips();
    QCOMPARE(chips.size(), 4);
    QVERIFY(chips[1]->isSelected());
    QCOMPARE(chips[3]->accessibleName(), text("archive"));
    QTest::mouseClick(chips[1], Qt::LeftButton);  // the selected one reports too
    QCOMPARE(filter.last().first().toInt(), 1);
    ConversationListView* view = rig.panel.listView();
    // Index 2 is "c:3", which is not the selected row, so the signal has to carry the item that
    // was clicked and not the one that is highlighted.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(rig.panel.model()->index(2)).center());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().value<ConversationListItem>().key, QStringLiteral("c:3"));
    view->setCurrentIndex(rig.panel.model()->index(0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(selected.count(), 2);
    // "c:2" is still the selected one although "c:3" and "c:1" were just chosen. Choosing a row
    // only reports it; the highlight moves when the owner hands back a new selectedItemKey.
    QVERIFY(rig.panel.model()->data(rig.panel.model()->index(1), ConversationListModel::selectedRole).toBool());
    QCOMPARE(rig.panel.refreshButton()->toolTip(), text("refresh_conversations"));
    QTest::mouseClick(rig.panel.refreshButton(), Qt::LeftButton);
    QCOMPARE(refresh.count(), 1);
}

void TestConversationList::shortListAsksForMoreAfterTheFrame() {
    PanelRig rig;
    QSignalSpy more(&rig.panel, &ConversationListPanel::loadMoreRequested);
    rig.set([](ConversationListPanelProps& p) {
        p.items = rows(3);
        p.hasMore = true;
    });
    QCOMPARE(more.count(), 0);  // not during the rebuild itself
    QTRY_COMPARE(more.count(), 1);
    // The waiting text is shown whenever more rows are to come but no page is loading yet; the
    // spinner takes its place once isLoadingMore is set.
    QCOMPARE(rig.panel.model()->footer(), ConversationListModel::Footer::loadingText);
    // While the page loads: the spinner footer and no further request.
    rig.set([](ConversationListPanelProps& p) { p.isLoadingMore = true; });
    QCOMPARE(rig.panel.model()->footer(), ConversationListModel::Footer::spinner);
    QTest::qWait(50);
    // The list is still too short here, so the loading flag alone is what holds back a second
    // request.
    QCOMPARE(more.count(), 1);
    // The page arrived and the list still does not fill the panel: the next one.
    rig.set([](ConversationListPanelProps& p) {
        p.items = rows(6);
        p.isLoadingMore = false;
    });
    QTRY_COMPARE(more.count(), 2);
    // No more rows: no footer, and scrolling asks for nothing.
    rig.set([](ConversationListPanelProps& p) {
        p.items = rows(60);
        p.hasMore = false;
    });
    QCOMPARE(rig.panel.model()->footer(), ConversationListModel::Footer::none);
    // Going to the very end is the strongest reason to ask for a page, and with hasMore false it
    // must still not do so.
    rig.panel.listView()->verticalScrollBar()->setValue(rig.panel.listView()->verticalScrollBar()->maximum());
    QTest::qWait(50);
    QCOMPARE(more.count(), 2);
}

// A filtered view (Unread, Pinned) whose pages load but bring none of its rows goes on paging
// to the end without pausing.
void TestConversationList::filteredListPagesToItsEnd() {
    PanelRig rig;
    QSignalSpy more(&rig.panel, &ConversationListPanel::loadMoreRequested);
    rig.set([](ConversationListPanelProps& p) {
        p.filters = QStringList{QStringLiteral("All"), QStringLiteral("Unread")};
        p.selectedFilterIndex = 1;
        p.items = rows(2);
        p.hasMore = true;
    });
    for (int page = 1; page <= 4; ++page) {
        // The limit of 500 ms is part of the check: a page taken for a failed one would hold back
        // the next request for at least 2 seconds, so this would run out.
        QTRY_COMPARE_WITH_TIMEOUT(more.count(), page, 500);
        rig.set([](ConversationListPanelProps& p) { p.isLoadingMore = true; });
        // The loading flag goes on and off while the rows and failedPages stay the same. That is a
        // page which loaded and brought nothing the filter shows, and it must not count as a
        // failure. The fourth page is the last.
        rig.set([page](ConversationListPanelProps& p) {
            p.isLoadingMore = false;
            p.hasMore = page < 4;
        });
        QCOMPARE(rig.panel.loadMoreGate().failures(), 0);
    }
    QTest::qWait(50);
    QCOMPARE(more.count(), 4);
    QCOMPARE(rig.panel.model()->footer(), ConversationListModel::Footer::none);
}

// A reload of the lists (after a call) that brings back the same few rows of a filter
// (Archive) goes on asking for pages: the footer never stays on "Loading more items...".
void TestConversationList::reloadedShortListAsksForMore() {
    PanelRig rig;
    QSignalSpy more(&rig.panel, &ConversationListPanel::loadMoreRequested);
    rig.set([](ConversationListPanelProps& p) {
        p.filters = QStringList{QStringLiteral("All"), QStringLiteral("Unread"), QStringLiteral("Pinned"),
                                QStringLiteral("Archive")};
        p.selectedFilterIndex = 3;
        p.items = rows(2);
        p.hasMore = true;
    });
    QTRY_COMPARE(more.count(), 1);
    rig.set([](ConversationListPanelProps& p) { p.isLoading = true; });
    QTest::qWait(50);
    QCOMPARE(more.count(), 1);
    // The rows are the same as before the reload, so nothing in the list itself tells the panel to
    // go on. The end of the loading has to drop the earlier request, or the footer would wait for
    // a page that is not coming.
    rig.set([](ConversationListPanelProps& p) { p.isLoading = false; });
    QTRY_COMPARE(more.count(), 2);
    // The same when the page asked for first was never started (the lists were loading).
    rig.set([](ConversationListPanelProps& p) { p.isLoading = true; });
    rig.set([](ConversationListPanelProps& p) { p.isLoading = false; });
    QTRY_COMPARE(more.count(), 3);
}

void TestConversationList::failedPageIsNotAskedForEveryFrame() {
    PanelRig rig;
    QSignalSpy more(&rig.panel, &ConversationListPanel::loadMoreRequested);
    rig.set([](ConversationListPanelProps& p) {
        p.items = rows(3);
        p.hasMore = true;
    });
    QTRY_COMPARE(more.count(), 1);
    rig.set([](ConversationListPanelProps& p) { p.isLoadingMore = true; });
    // The page failed: the same rows, more still to come.
    rig.set([](ConversationListPanelProps& p) {
        p.isLoadingMore = false;
        // This counter is what tells a failed page from one that was empty: the rows are unchanged
        // in both cases.
        p.failedPages = 1;
        p.errorText = QStringLiteral("timeout");
    });
    // Each new key changes the props and causes another update, ten of them within a fraction of a
    // second. That is far below the 2 second pause after a first failure, so none of them may ask
    // again.
    for (int frame = 0; frame < 10; ++frame) {
        rig.set([frame](ConversationListPanelProps& p) { p.selectedItemKey = QString::number(frame); });
        QTest::qWait(15);
    }
    QCOMPARE(more.count(), 1);
    QCOMPARE(rig.panel.loadMoreGate().failures(), 1);
    // A set time means the panel will try again by itself; the pause delays the page and does not
    // give it up.
    QVERIFY(rig.panel.loadMoreGate().retryAtMs().has_value());
    // Refresh is the user asking: the page may be asked for again at once.
    QTest::mouseClick(rig.panel.refreshButton(), Qt::LeftButton);
    // The count is at two well before the pause could have run out, so it is the refresh that
    // lifted it. The new rows give the panel an update in which to ask.
    rig.set([](ConversationListPanelProps& p) { p.items = rows(4); });
    QTRY_COMPARE(more.count(), 2);
}

void TestConversationList::gate_data() {
    QTest::addColumn<int>("failuresBefore");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<bool>("asks");
    using T = LoadMoreGate::Trigger;
    QTest::newRow("no failure: a frame asks") << 0 << int(T::frame) << qint64(0) << true;
    // The failures are recorded at time 0, so now is also the time since the last one. The pause
    // doubles with each failure, 2, 4 and 8 seconds, and the moment it ends already counts as
    // allowed.
    QTest::newRow("after a failure: no frame before 2 s") << 1 << int(T::frame) << qint64(1999) << false;
    QTest::newRow("after a failure: a frame from 2 s") << 1 << int(T::frame) << qint64(2000) << true;
    // A scroll is the user's own wish and skips the pause; frames and the retry timer have to wait
    // for it.
    QTest::newRow("after a failure: a scroll at once") << 1 << int(T::scroll) << qint64(1) << true;
    QTest::newRow("two failures: 4 s") << 2 << int(T::retry) << qint64(3999) << false;
    QTest::newRow("two failures: from 4 s") << 2 << int(T::retry) << qint64(4000) << true;
    QTest::newRow("three failures: 8 s") << 3 << int(T::frame) << qint64(7999) << false;
    // Doubling ten times over would give 1024 seconds, so asking at 60000 ms shows that the pause
    // is capped at a minute.
    QTest::newRow("ten failures: a minute at most") << 10 << int(T::frame) << qint64(60000) << true;
}

void TestConversationList::gate() {
    QFETCH(int, failuresBefore);
    QFETCH(int, trigger);
    QFETCH(qint64, now);
    LoadMoreGate gate;
    for (int i = 0; i < failuresBefore; ++i) {
        // One failed page in full: it is asked for, seen loading, and then seen finished with the
        // failure count one higher than before. The count has to rise between the two
        // observations, since that difference is what marks the page as failed.
        gate.requested(i);
        gate.observe(i, true, true, 0);
        gate.observe(i + 1, true, false, 0);
    }
    QCOMPARE(gate.failures(), failuresBefore);
    QTEST(gate.shouldRequest(LoadMoreGate::Trigger(trigger), true, false, true, now), "asks");
    // The guards hold whatever the failures.
    QVERIFY(!gate.shouldRequest(LoadMoreGate::Trigger::scroll, false, false, true, now));
    QVERIFY(!gate.shouldRequest(LoadMoreGate::Trigger::scroll, true, true, true, now));
    QVERIFY(!gate.shouldRequest(LoadMoreGate::Trigger::scroll, true, false, false, now));
    // A page that loads clears the failures, even when it brings no row the filter shows.
    gate.requested(failuresBefore);
    gate.observe(failuresBefore, true, true, now);
    gate.observe(failuresBefore, true, false, now);
    QCOMPARE(gate.failures(), 0);
}

void TestConversationList::chipsFitWhereTheRoomIs_data() {
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("padding");
    // Four labels of 20, 50, 48 and 52 pixels, 8 apart.
    QTest::newRow("plenty of room keeps the chips' own") << 400 << 16;
    // Eight times 11 is 88, which makes 282 and fits in 283; 12 would make 290 and would not.
    QTest::newRow("a 1440 px window's list column narrows them") << 283 << 11;
    // Only 6 pixels are left for eight paddings, so the lower limit takes over. The row is then
    // 242 wide, more than the 200 available, and the caller has to cope with chips that do not
    // fit.
    QTest::newRow("never below the least") << 200 << 6;
}

void TestConversationList::chipsFitWhereTheRoomIs() {
    QFETCH(int, available);
    QTEST(ConversationFilterBar::paddingToFit({20, 50, 48, 52}, 8, available), "padding");
}

// Widgets need a QApplication, which this macro creates before it runs the slots. The generated
// file below has to be included because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(TestConversationList)
#include "tst_conversation_list.moc"
