/*
 * Drives the workspace panels as real widgets and checks what they show and which signals or
 * callbacks they send. Each case builds a panel, gives it props or values, and reads the result
 * back through accessors, a named child or a model role. Expected texts mostly come from the same
 * translation table the panels use, so the current locale is state shared by the whole run. It is
 * set once at the start, and the case that switches it puts the default back.
 */
#include "features/messenger/presentation/calls/calls_page.h"
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/settings/audio_settings_page.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/messenger_panel_message.h"
#include "features/messenger/presentation/shared/section_placeholder.h"
#include "features/messenger/presentation/shell/recent_calls_column.h"
#include "features/messenger/presentation/shell/recent_calls_model.h"
#include "features/messenger/presentation/stories/story_composer_dialog.h"
#include "features/messenger/presentation/stories/story_viewer_dialog.h"
#include "features/messenger/presentation/support/support_center_page.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include "support/patient_waits.h"

namespace {

// Looks the key up when called, so the result follows whatever locale is current at that moment.
// An expected text must therefore be fetched after a locale change, not before.
QString text(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

QString title(const SectionPlaceholder* placeholder) { return placeholder->message()->title(); }

// Goes through the JSON parser instead of filling fields, so the details are made the way a JSON
// payload would make them. The id is fixed at 5, as only the name matters here.
ChatConversationDetails conversationNamed(const QString& name) {
    return ChatConversationDetails::fromJson(Json{{"conversation_id", "5"}, {"name", name.toStdString()}});
}

}  // namespace

// The panels that later work fills in stand here as messages naming their section, with the
// values and signals they will keep.
class TestWorkspacePanels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot before the others, so each case starts from the default locale.
    void initTestCase() { TranslationLookup::instance().setCurrentLocale(AppLocale{}); }
    void conversationPageStates();
    void contactPanelStatesAndClose();
    void callsAndSettingsAndSupport();
    void recentCallsColumnListsTheCalls();
    void storyViewerReportsTheFirstItemOnceShown();
};

void TestWorkspacePanels::conversationPageStates() {
    ConversationPage page;
    QCOMPARE(page.emptyState()->title(), text("no_conversation_selected"));
    QCOMPARE(page.emptyState()->subtitle(), text("workspace_no_conversation_subtitle"));
    ConversationPageProps props;
    // The surrounding spaces are deliberate: the subtitle below must show the message trimmed,
    // under a fixed title.
    props.errorMessage = QStringLiteral("  Gateway timeout ");
    page.setProps(props);
    QCOMPARE(page.emptyState()->title(), QStringLiteral("Unable to load workspace"));
    QCOMPARE(page.emptyState()->subtitle(), QStringLiteral("Gateway timeout"));
    // The same props object is reused and still holds the error, so it is cleared before a
    // conversation is set.
    props.errorMessage.reset();
    props.conversation = conversationNamed(QStringLiteral("Lena"));
    props.showBackButton = true;
    page.setProps(props);
    QCOMPARE(page.titleLabel()->text(), QStringLiteral("Lena"));
    page.resize(600, 500);
    // isVisible() is true only when the parents are shown too, so the page has to be shown before
    // the button is checked.
    page.show();
    auto* back = page.findChild<MessengerActionIcon*>(QStringLiteral("backToChats"));
    // The null check comes first, and a failed QVERIFY leaves the function, so the lines below can
    // use the pointer.
    QVERIFY(back && back->isVisible());
    QCOMPARE(back->toolTip(), text("back_to_chats"));
    QSignalSpy backs(&page, &ConversationPage::backRequested);
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(backs.count(), 1);
}

void TestWorkspacePanels::contactPanelStatesAndClose() {
    ContactInfoPanel panel;
    QCOMPARE(panel.emptyMessage()->title(), text("no_contact_selected"));
    // The action row does not exist until there is a conversation to act on. Setting props creates
    // it, as the check after setProps shows.
    QVERIFY(!panel.actionRow());
    ContactInfoPanelProps props;
    props.conversation = conversationNamed(QStringLiteral("Omar"));
    panel.setProps(props);
    QVERIFY(panel.actionRow());
    // The spy records only what is emitted after its creation, so it must exist before the click.
    QSignalSpy closed(&panel, &ContactInfoPanel::closeRequested);
    panel.show();
    QCOMPARE(panel.closeButton()->toolTip(), text("close"));
    QTest::mouseClick(panel.closeButton(), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
}

void TestWorkspacePanels::callsAndSettingsAndSupport() {
    CallsPage calls;
    QCOMPARE(calls.message()->title(), text("no_calls_yet"));
    CallsPageProps props;
    props.errorMessage = QStringLiteral("offline");
    calls.setProps(props);
    // The title is a fixed translated text for any failure here, not the raw "offline" message.
    QCOMPARE(calls.message()->title(), text("unable_to_load_calls"));
    AudioSettingsPage settings;
    QCOMPARE(settings.heading()->text(), text("settings"));
    SupportCenterPage support;
    support.setProps({true, QStringLiteral("token")});
    QCOMPARE(support.props().token, QStringLiteral("token"));
    // The language follows at once.
    TranslationLookup::instance().setCurrentLocale(AppLocale{QStringLiteral("de"), std::nullopt});
    // The same page object is read again with no new props, so the heading must have reacted to
    // the locale change itself.
    QCOMPARE(settings.heading()->text(), text("settings"));
    // Without this the check above would prove nothing: if the German text equalled the English
    // one, a heading that never changed would pass too.
    QVERIFY(text("settings") != QStringLiteral("Settings"));
    // The locale belongs to the whole process, so it is put back for the cases that follow.
    TranslationLookup::instance().setCurrentLocale(AppLocale{});
    StoryComposerDialog composer({false, QStringLiteral("maya"), QString(), {}});
    QCOMPARE(composer.props().userName, QStringLiteral("maya"));
}

void TestWorkspacePanels::recentCallsColumnListsTheCalls() {
    RecentCallsColumn column;
    const QList<ChatCallHistoryItem> calls = {
        ChatCallHistoryItem::fromJson(
            Json{{"is_video_call", true}, {"time_ago", "2 hours ago"}, {"user", {{"user_name", "omar"}}}}),
        ChatCallHistoryItem::fromJson(Json{{"time", "Yesterday"}, {"user", {{"user_name", "lena"}}}}),
    };
    column.setValues(calls, true);
    QCOMPARE(column.title()->text(), text("recent_calls"));
    QCOMPARE(column.model()->rowCount(), 2);
    const QModelIndex first = column.model()->index(0);
    QVERIFY(first.data(RecentCallsModel::videoRole).toBool());
    // The English phrase "2 hours ago" is taken apart and built again from the translated pattern
    // with count 2. "Yesterday" in the next check does not match such a pattern and comes through
    // unchanged.
    QCOMPARE(first.data(RecentCallsModel::timeRole).toString(),
             AppTranslations::text(QStringLiteral("time_hours_ago"), {{QStringLiteral("count"), QStringLiteral("2")}}));
    QCOMPARE(column.model()->index(1).data(RecentCallsModel::timeRole).toString(), QStringLiteral("Yesterday"));
    QVERIFY(!first.data(Qt::AccessibleTextRole).toString().isEmpty());
    QCOMPARE(column.listView()->accessibleName(), text("recent_calls"));
    // The same history again changes nothing.
    QSignalSpy reset(column.model(), &QAbstractItemModel::modelReset);
    column.setValues(calls, true);
    QCOMPARE(reset.count(), 0);
}

void TestWorkspacePanels::storyViewerReportsTheFirstItemOnceShown() {
    StoryItem::Fields item;
    item.storyId = 3;
    item.storyMediaId = 9;
    StoryGroup::Fields group;
    group.name = QStringLiteral("Omar");
    group.items = {StoryItem(item)};
    QList<StoryItem> viewed;
    StoryViewerDialogProps props;
    props.group = StoryGroup(group);
    props.viewerUserId = QStringLiteral("1");
    // The callback keeps a reference to the list, so the list is declared before the viewer and
    // outlives it.
    props.onMarkViewed = [&viewed](StoryItem shown) { viewed.append(shown); };
    StoryViewerDialog viewer(props);
    QCOMPARE(viewer.accessibleName(), QStringLiteral("Omar"));
    QCOMPARE(viewed.size(), 0);
    // open() returns at once, unlike exec(), so the test can go on. The report may arrive later,
    // which is why the next line waits for it.
    viewer.open();
    QTRY_COMPARE(viewed.size(), 1);
    // The two ids differ, 3 for the story and 9 for its media, so a mix-up between them would be
    // caught.
    QCOMPARE(viewed.first().storyMediaId(), 9);
    viewer.hide();
    viewer.show();
    // Gives a second report time to arrive after the viewer is shown again. Comparing at once
    // could pass simply because the event loop had not run.
    QTest::qWait(20);
    QCOMPARE(viewed.size(), 1);
}

// Widgets need a full QApplication, which this macro provides when Qt Widgets is in use; the
// guiless variant would not do.
QTEST_MAIN(TestWorkspacePanels)
#include "tst_workspace_panels.moc"
