/*
 * Drives a real ContactInfoPanel through setProps and checks what it builds and emits.
 * Conversations start as JSON, become ContactInfoPanelProps through propsFor, and go into a panel
 * that each widget test creates for itself; results are read back through accessors, object names
 * and signal spies. Two data-driven tests call the static layout functions of the tiles without a
 * panel. Several tests call setProps again on the same panel to see which widgets are kept and
 * which are made anew. The only state shared between tests is the application's locale, which has
 * to be set before the first text is compared.
 */
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/contact_info/info_action_row.h"
#include "features/messenger/presentation/contact_info/info_action_tile.h"
#include "features/messenger/presentation/contact_info/panel_section.h"
#include "features/messenger/presentation/contact_info/shared_content_error_box.h"
#include "features/messenger/presentation/contact_info/shared_media_grid.h"
#include "features/messenger/presentation/contact_info/shared_media_tile.h"
#include "features/messenger/presentation/contact_info/shared_status_line.h"
#include "features/messenger/presentation/contact_info/social_link_button.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "translations/app_translations.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include "features/messenger/presentation/contact_info/shared_content_dialog.h"
#include <QSignalSpy>
#include <QTest>
#include "support/patient_waits.h"

namespace {

// Looks the text up in the current locale, so an expected value built with it follows the locale,
// whereas the literal English strings in the tests hold only for English.
QString t(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

// The spaces around the about text are deliberate input: the panel has to show it trimmed, as
// "Photographer.". The second link carries an address that does not parse as a URI, yet it still
// has to get its button. There are no messages, so every preview starts empty unless a test adds
// some.
Json oneToOne() {
    return Json{{"conversation_id", "7"},
                {"name", "Lena Brandt"},
                {"user_id", "3"},
                {"user_name", "lena"},
                {"about", "  Photographer.  "},
                {"user_is_online", true},
                {"social_links",
                 Json::array({{{"platform", "Instagram"}, {"label", "@lena"}, {"url", "https://insta.example/lena"}},
                              {{"platform", "Tumblr"}, {"label", "Blog"}, {"url", "not a uri"}}})}};
}

// Has neither a user_id nor a profile_url, which is what leaves the row without its Profile and
// More tiles. Adding profile_url alone brings back only the first.
Json group() {
    return Json{{"conversation_id", "8"}, {"name", "Weekend hike"}, {"multiple_recipients", true}};
}

// Everything but the conversation keeps its default, so a test that calls this again also drops
// the flags it set before.
ContactInfoPanelProps propsFor(const Json& conversation) {
    ContactInfoPanelProps props;
    props.conversation = ChatConversationDetails::fromJson(conversation);
    return props;
}

// Keeps the row's own order, so comparing the list checks the sequence of the tiles as well as
// their presence.
QStringList tileNames(ContactInfoPanel& panel) {
    QStringList names;
    for (InfoActionTile* tile : panel.actionRow()->tiles()) names << tile->objectName();
    return names;
}

} // namespace

// QTestLib runs the private slots in the order of their declaration, after initTestCase. A failed
// QCOMPARE or QVERIFY returns from its function at once, so later lines may rely on what earlier
// ones checked, such as a pointer not being null.
class TestContactInfoPanel : public QObject {
    Q_OBJECT

private slots:
    // As the application runs: in a language, English here.
    void initTestCase() { AppTranslations::setCurrentLocale(AppLocale::fromName(QStringLiteral("en"))); }
    // QTestLib pairs a data function with its test by the "_data" suffix; renaming one without the
    // other leaves the test without its rows.
    void tileRects_data();
    void tileRects();
    void tileLabelsFit_data();
    void tileLabelsFit();
    void oneToOneTilesAndActions();
    void groupConversation();
    void blockedOrCallingMakesCallsInert();
    void emptyPageShowsEmptyGridAndInactiveSeeAll();
    void previewsFromMessagesWithoutAPage();
    void errorBoxRetries();
    void unchangedPropsRebuildNothing();
    void presenceChangesInPlace();
    void longUnbrokenTextsLeaveTheActionsInReach();
    void openMenuSurvivesAnUnrelatedUpdate();
    void browserFollowsTheCategoryFetchRunningAtOpening();
};

// Tiles share what is left after gaps of 10. For 310 and two tiles that is (310 - 10) / 2 = 150,
// the second starting at 160; for 330 and four it is (330 - 30) / 4 = 75, each starting 85 after
// the one before.
void TestContactInfoPanel::tileRects_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QRect>>("rects");
    QTest::newRow("two tiles") << 310 << 2 << QList<QRect>{{0, 0, 150, 62}, {160, 0, 150, 62}};
    QTest::newRow("four tiles") << 330 << 4
                                << QList<QRect>{{0, 0, 75, 62}, {85, 0, 75, 62}, {170, 0, 75, 62}, {255, 0, 75, 62}};
    QTest::newRow("one tile takes the width") << 200 << 1 << QList<QRect>{{0, 0, 200, 62}};
    // No tiles must give an empty list, not a division by zero.
    QTest::newRow("none") << 200 << 0 << QList<QRect>{};
}

void TestContactInfoPanel::tileRects() {
    QFETCH(int, width);
    QFETCH(int, count);
    QTEST(InfoActionRow::tileRects(width, count), "rects");
}

void TestContactInfoPanel::tileLabelsFit_data() {
    // A quarter of the narrowest panel's row, less the label's inset.
    QTest::addColumn<QString>("label");
    // The three expectations are independent: the number of lines, whether the font had to shrink
    // below its normal label size, and whether text was cut. A label should be cut only after
    // shrinking, as in the last row, which is both smaller and elided.
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("smaller");
    QTest::addColumn<bool>("elided");
    QTest::newRow("a short label as it is") << QStringLiteral("Call") << 1 << false << false;
    QTest::newRow("Russian call, a little smaller") << QStringLiteral("Позвонить") << 1 << true << false;
    QTest::newRow("Greek more, a little smaller") << QStringLiteral("Περισσότερα") << 1 << true << false;
    QTest::newRow("Arabic profile on two lines") << QStringLiteral("الملف الشخصي") << 2 << true << false;
    QTest::newRow("a sentence is still cut") << QStringLiteral("A label far too long for any tile at all") << 1 << true
                                             << true;
}

void TestContactInfoPanel::tileLabelsFit() {
    QFETCH(QString, label);
    QFETCH(int, lines);
    QFETCH(bool, smaller);
    QFETCH(bool, elided);
    const int width = 59;
    // The application's own font.
    QFont base = QApplication::font();
    // The width a label needs depends on the font, so the rows hold for these families and not for
    // whatever the platform would choose.
    base.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Color Emoji")});
    const InfoActionTile::LabelLayout layout = InfoActionTile::labelLayout(base, label, width);
    QCOMPARE(layout.lines, lines);
    QCOMPARE(layout.elided, elided);
    // The normal label size is 0.92 of the base font, so only a size below that counts as smaller.
    // With a base of 10 points the limit is 9.2, and the 0.01 keeps rounding from turning an
    // unshrunk 9.2 into a smaller one.
    QCOMPARE(layout.font.pointSizeF() < base.pointSizeF() * 0.92 - 0.01, smaller);
    const QFontMetrics metrics(layout.font);
    // An elided label is left out because its full text is wider than the tile by definition.
    if (!elided && lines == 1)
        QVERIFY(metrics.horizontalAdvance(label) <= width);
    if (lines == 2) {
        // The height of 1000 leaves room for any number of lines, so the width alone decides the
        // wrapping. The returned width can still exceed 59 when a single word does not fit, which
        // the next check catches.
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, label);
        QVERIFY(wrapped.width() <= width);
        // Both lines inside the tile, under the icon.
        QVERIFY(32 + wrapped.height() <= InfoActionTile::tileHeight);
    }
}

// Covers the full row of a one-to-one conversation: tile order and width, trimmed texts, the
// signals behind tiles and menu entries, and the social links.
void TestContactInfoPanel::oneToOneTilesAndActions() {
    ContactInfoPanel panel;
    panel.setProps(propsFor(oneToOne()));
    panel.resize(380, 900);
    panel.show();
    // The row gets its final width only once the window is laid out, so the geometry is read after
    // this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(tileNames(panel), (QStringList{"profileTile", "callTile", "videoTile", "moreTile"}));
    const int w = panel.actionRow()->width();
    // Four tiles have three gaps of 10 between them, hence the 30. The row's own width is used and
    // not the panel's 380, since the panel may keep margins around it.
    QCOMPARE(panel.actionRow()->tiles().first()->width(), (w - 30) / 4);
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("presenceLabel"))->text(), QStringLiteral("Online"));
    QVERIFY(panel.findChild<QWidget*>(QStringLiteral("presenceDot")));
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("aboutText"))->text(), QStringLiteral("Photographer."));

    QSignalSpy profile(&panel, &ContactInfoPanel::openProfileRequested);
    QSignalSpy audio(&panel, &ContactInfoPanel::startAudioCallRequested);
    QSignalSpy video(&panel, &ContactInfoPanel::startVideoCallRequested);
    QSignalSpy report(&panel, &ContactInfoPanel::reportUserRequested);
    QSignalSpy block(&panel, &ContactInfoPanel::toggleBlockRequested);
    for (const char* name : {"profileTile", "callTile", "videoTile"})
        QTest::mouseClick(panel.actionRow()->tile(QString::fromLatin1(name)), Qt::LeftButton);
    // One click on each of the three tiles has to add up to three signals.
    QCOMPARE(profile.count() + audio.count() + video.count(), 3);
    QMenu* menu = panel.actionRow()->moreMenu();
    // Entry 0 reports the user and entry 1 blocks; the tests address them by position, so a new
    // entry placed before them shifts the indexes. Triggering an action works without opening the
    // menu.
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions()[1]->text(), t("block"));
    menu->actions()[0]->trigger();
    menu->actions()[1]->trigger();
    QCOMPARE(report.count(), 1);
    QCOMPARE(block.count(), 1);

    // The links in order, by their platform; the one that is not a URI opens nothing.
    const auto links = panel.findChildren<SocialLinkButton*>();
    QCOMPARE(links.size(), 2);
    // The platform key is the lower-case form of the name in the JSON: "Instagram" becomes
    // "instagram".
    QCOMPARE(links[0]->platformKey(), QStringLiteral("instagram"));
    QCOMPARE(links[0]->accessibleName(), QStringLiteral("@lena"));
    QCOMPARE(links[1]->platformKey(), QStringLiteral("tumblr"));
    QTest::mouseClick(links[1], Qt::LeftButton);
}

// A group has no single other member, so there is no presence dot, and the presence line and the
// about text both fall back to "Group conversation".
void TestContactInfoPanel::groupConversation() {
    ContactInfoPanel panel;
    panel.setProps(propsFor(group()));
    QCOMPARE(tileNames(panel), (QStringList{"callTile", "videoTile"}));
    QVERIFY(!panel.findChild<QWidget*>(QStringLiteral("presenceDot")));
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("presenceLabel"))->text(), QStringLiteral("Group conversation"));
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("aboutText"))->text(), QStringLiteral("Group conversation"));
    panel.resize(330, 800);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Two tiles leave one gap of 10, so each takes half of the rest.
    QCOMPARE(panel.actionRow()->tiles().first()->width(), (panel.actionRow()->width() - 10) / 2);
    // A profile address brings the Profile tile back, and still no More.
    Json withProfile = group();
    withProfile["profile_url"] = "https://site.example/groups/hike";
    panel.setProps(propsFor(withProfile));
    QCOMPARE(tileNames(panel), (QStringList{"profileTile", "callTile", "videoTile"}));
}

void TestContactInfoPanel::blockedOrCallingMakesCallsInert() {
    ContactInfoPanel panel;
    Json blocked = oneToOne();
    blocked["is_blocked"] = true;
    blocked["blocked_by_me"] = true;
    ContactInfoPanelProps props = propsFor(blocked);
    // The block is in force and a change to it is under way at the same time: the first makes the
    // call tiles inert, the second disables the menu entry and the More tile.
    props.isUpdatingBlock = true;
    panel.setProps(props);
    panel.show();
    QSignalSpy audio(&panel, &ContactInfoPanel::startAudioCallRequested);
    InfoActionTile* call = panel.actionRow()->tile(QStringLiteral("callTile"));
    // An inert tile stays in place and swallows the click, so the row does not shift. isVisible()
    // is true only in a shown panel, which is why show() comes first.
    QVERIFY(call->isVisible() && call->isInert());
    QTest::mouseClick(call, Qt::LeftButton);
    QCOMPARE(audio.count(), 0);
    QCOMPARE(panel.actionRow()->moreMenu()->actions()[1]->text(), t("unblock"));
    QVERIFY(!panel.actionRow()->moreMenu()->actions()[1]->isEnabled());
    QVERIFY(panel.actionRow()->tile(QStringLiteral("moreTile"))->isInert());

    // Starts from fresh props, so neither the block nor isUpdatingBlock carries over and the
    // starting call is the only reason left for an inert tile. Profile does not depend on calls
    // and stays usable.
    props = propsFor(oneToOne());
    props.isStartingCall = true;
    panel.setProps(props);
    QVERIFY(panel.actionRow()->tile(QStringLiteral("videoTile"))->isInert());
    QVERIFY(!panel.actionRow()->tile(QStringLiteral("profileTile"))->isInert());
}

// Walks one panel through three states that all have nothing to show: a loaded empty page, no page
// while loading, and an empty page that announces more.
void TestContactInfoPanel::emptyPageShowsEmptyGridAndInactiveSeeAll() {
    ContactInfoPanel panel;
    ContactInfoPanelProps props = propsFor(oneToOne());
    props.sharedContent = ChatSharedContentPage::empty(QStringLiteral("7"));
    panel.setProps(props);
    PanelSection* media = panel.section(SharedContentCategory::media);
    QCOMPARE(media->countText(), QStringLiteral("0"));
    QVERIFY(!media->isSeeAllActive());
    auto* grid = qobject_cast<SharedMediaGrid*>(media->content());
    QVERIFY(grid);
    // With no media the grid is filled with three placeholder tiles, which cannot be opened.
    QCOMPARE(grid->tiles().size(), 3);
    QVERIFY(!grid->tiles().first()->isOpenable());
    auto* files = qobject_cast<SharedStatusLine*>(panel.section(SharedContentCategory::files)->content());
    QVERIFY(files && !files->isLoading());
    QCOMPARE(files->text(), t("no_shared_files_yet"));

    // While the overview loads, see-all is active and empty sections show their loading line.
    props.sharedContent.reset();
    props.isLoadingSharedContent = true;
    panel.setProps(props);
    QVERIFY(panel.section(SharedContentCategory::media)->isSeeAllActive());
    auto* loading = qobject_cast<SharedStatusLine*>(panel.section(SharedContentCategory::links)->content());
    QVERIFY(loading && loading->isLoading());
    QCOMPARE(loading->text(), t("links"));

    // A page that says there is more opens the browser even with nothing counted.
    props.isLoadingSharedContent = false;
    // The counts are still zero here, so hasMore alone has to make see-all active.
    props.sharedContent = ChatSharedContentPage::empty(QStringLiteral("7")).copyWith({.hasMore = true});
    panel.setProps(props);
    QVERIFY(panel.section(SharedContentCategory::links)->isSeeAllActive());
    // The spy keeps signal arguments as QVariant, so the pointer type has to be registered before
    // the spy is created.
    qRegisterMetaType<QDialog*>();
    QSignalSpy opened(&panel, &ContactInfoPanel::sharedContentBrowserOpened);
    QTest::mouseClick(panel.section(SharedContentCategory::links)->seeAllButton(), Qt::LeftButton);
    QCOMPARE(opened.count(), 1);
    auto* dialog = opened.first().first().value<QDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    // Closes the dialog while the panel it was opened from still exists.
    dialog->reject();
}

// Without a shared content page the panel derives its previews from the conversation's messages.
// Nine images give six tiles, and the count reads "6" too, because it counts the previews kept and
// not the nine messages.
void TestContactInfoPanel::previewsFromMessagesWithoutAPage() {
    Json messages = Json::array();
    for (int i = 1; i <= 9; ++i)
        messages.push_back({{"id", std::to_string(i)}, {"image", "https://cdn.example/" + std::to_string(i) + ".jpg"}});
    Json c = oneToOne();
    c["messages"] = messages;
    ContactInfoPanel panel;
    panel.setProps(propsFor(c));
    PanelSection* media = panel.section(SharedContentCategory::media);
    QCOMPARE(media->countText(), QStringLiteral("6"));
    QVERIFY(media->isSeeAllActive());
    auto* grid = qobject_cast<SharedMediaGrid*>(media->content());
    QCOMPARE(grid->tiles().size(), 6);
    QVERIFY(grid->tiles().first()->isOpenable());
    QCOMPARE(panel.section(SharedContentCategory::files)->countText(), QStringLiteral("0"));
}

void TestContactInfoPanel::errorBoxRetries() {
    ContactInfoPanel panel;
    ContactInfoPanelProps props = propsFor(oneToOne());
    // A message of spaces only counts as no error, so no box may appear.
    props.sharedContentErrorMessage = QStringLiteral("   ");
    panel.setProps(props);
    QVERIFY(!panel.findChild<SharedContentErrorBox*>());
    props.sharedContentErrorMessage = QStringLiteral("Shared content is unavailable.");
    panel.setProps(props);
    panel.show();
    QTRY_VERIFY(panel.findChild<SharedContentErrorBox*>());
    QSignalSpy retry(&panel, &ContactInfoPanel::retrySharedContentRequested);
    QTest::mouseClick(panel.findChild<SharedContentErrorBox*>()->retryButton(), Qt::LeftButton);
    QCOMPARE(retry.count(), 1);
}

// buildCount() rises with each rebuild, so comparing it before and after setProps tells whether
// the props were seen as changed.
void TestContactInfoPanel::unchangedPropsRebuildNothing() {
    ContactInfoPanel panel;
    ContactInfoPanelProps props = propsFor(oneToOne());
    panel.setProps(props);
    const int builds = panel.buildCount();
    // A new callback changes nothing on screen and must not cause a rebuild. The co_return is what
    // makes this lambda a coroutine; it captures nothing, so its frame does not depend on the
    // closure staying alive.
    props.onFetchSharedCategory = [](QString, std::optional<int>) -> QCoro::Task<std::optional<ChatSharedContentPage>> {
        co_return std::nullopt;
    };
    panel.setProps(props);
    QCOMPARE(panel.buildCount(), builds);
    props.isDark = true;
    panel.setProps(props);
    QCOMPARE(panel.buildCount(), builds + 1);
}

// The other member going away and coming back changes the dot, the avatar's mark and the line
// in place; another name makes the block again.
void TestContactInfoPanel::presenceChangesInPlace() {
    ContactInfoPanel panel;
    Json conversation = oneToOne();
    panel.setProps(propsFor(conversation));
    // The address serves as the block's identity: the same pointer later means that it was updated
    // in place.
    QWidget* block = panel.findChild<QWidget*>(QStringLiteral("identityBlock"));
    QVERIFY(block);
    // Both lambdas search the panel on every call, so they read the present widgets even if one
    // was replaced in between.
    const auto presenceText = [&] { return panel.findChild<QLabel*>(QStringLiteral("presenceLabel"))->text(); };
    const auto avatarOnline = [&] { return panel.findChild<MessengerAvatar*>(QStringLiteral("contactAvatar"))->values().showOnline; };
    QVERIFY(avatarOnline());
    conversation["user_is_online"] = false;
    conversation["user_last_seen_ago"] = "2 minutes ago";
    panel.setProps(propsFor(conversation));
    QCOMPARE(panel.findChild<QWidget*>(QStringLiteral("identityBlock")), block);
    QCOMPARE(presenceText(), QStringLiteral("2 minutes ago"));
    QVERIFY(!avatarOnline());
    conversation["user_is_online"] = true;
    panel.setProps(propsFor(conversation));
    QCOMPARE(presenceText(), QStringLiteral("Online"));
    QVERIFY(avatarOnline());
    conversation["name"] = "Lena B.";
    panel.setProps(propsFor(conversation));
    // Widgets given up with deleteLater() stay children until this event is delivered, and
    // findChild could still return the old block. Delivering it here leaves only the new one to be
    // found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(panel.findChild<QWidget*>(QStringLiteral("identityBlock")) != block);
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("contactName"))->accessibleName(), QStringLiteral("Lena B."));
}

void TestContactInfoPanel::openMenuSurvivesAnUnrelatedUpdate() {
    ContactInfoPanel panel;
    Json conversation = oneToOne();
    ContactInfoPanelProps props = propsFor(conversation);
    panel.setProps(props);
    panel.resize(380, 900);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // These pointers are kept across the updates below on purpose; they stay valid only as long as
    // the panel reuses the row and the label.
    InfoActionRow* row = panel.actionRow();
    QWidget* about = panel.findChild<QLabel*>(QStringLiteral("aboutText"));
    QTest::mouseClick(row->tile(QStringLiteral("moreTile")), Qt::LeftButton);
    // The menu has to open without blocking, or the click would not return and the updates could
    // not arrive while it is open.
    QTRY_VERIFY(row->moreMenu()->isVisible());

    // A message with a photo arrives: the media preview changes, nothing else.
    conversation["messages"] = Json::array({{{"message_id", "41"}, {"message", "Look"}, {"image", "https://cdn.example/a.jpg"}}});
    props.conversation = ChatConversationDetails::fromJson(conversation);
    panel.setProps(props);
    QCOMPARE(panel.section(SharedContentCategory::media)->countText(), QStringLiteral("1"));
    // And a call starts: the same row takes it.
    props.isStartingCall = true;
    panel.setProps(props);
    QCoreApplication::processEvents();
    // Has to come before the uses of row below: if the row had been replaced, the old pointer
    // could no longer be followed.
    QCOMPARE(panel.actionRow(), row);
    QVERIFY(row->tile(QStringLiteral("callTile"))->isInert());
    QVERIFY(row->moreMenu()->isVisible());
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("aboutText")), about);
    row->moreMenu()->hide();
}

// A browser opened while the panel's category fetch runs offers "Loading..." only until that
// fetch ends; then its further pages may be loaded.
void TestContactInfoPanel::browserFollowsTheCategoryFetchRunningAtOpening() {
    // The page holds two of four files with the next offset at 2, so further pages exist and only
    // the running fetch keeps the button disabled.
    ContactInfoPanel panel;
    ContactInfoPanelProps props = propsFor(oneToOne());
    Json files = Json::array();
    for (int i = 0; i < 2; ++i)
        files.push_back({{"id", "file-" + std::to_string(i)}, {"type", "file"},
                         {"url", "https://cdn.example/f" + std::to_string(i) + ".pdf"},
                         {"file_meta", {{"original_name", "f" + std::to_string(i) + ".pdf"}}}});
    props.sharedContent = ChatSharedContentPage::fromJson(Json{{"conversation_id", "7"}, {"category", "files"},
                                                               {"items", files}, {"counts", {{"files", 4}}},
                                                               {"has_more", true}, {"next_offset", 2}});
    props.isLoadingSharedCategory = true;
    panel.setProps(props);
    panel.show();
    qRegisterMetaType<QDialog*>();
    QSignalSpy opened(&panel, &ContactInfoPanel::sharedContentBrowserOpened);
    QTest::mouseClick(panel.section(SharedContentCategory::files)->seeAllButton(), Qt::LeftButton);
    QCOMPARE(opened.count(), 1);
    auto* dialog = qobject_cast<SharedContentDialog*>(opened.first().first().value<QDialog*>());
    QVERIFY(dialog);
    QVERIFY(dialog->loadMoreButton());
    QCOMPARE(dialog->loadMoreButton()->text(), QStringLiteral("Loading..."));
    QVERIFY(!dialog->loadMoreButton()->isEnabled());
    props.isLoadingSharedCategory = false;
    // Only the panel is told that the fetch ended; it has to pass this on to the dialog it opened.
    // The button is looked up again each time, since the dialog may rebuild it.
    panel.setProps(props);
    QTRY_VERIFY(dialog->loadMoreButton() && dialog->loadMoreButton()->isEnabled());
    QCOMPARE(dialog->loadMoreButton()->text(), QStringLiteral("Load more"));
    dialog->reject();
}

// Creates a QApplication, which widgets need, and runs the slots. The test defined below still
// takes part, because moc works from the class declaration.
QTEST_MAIN(TestContactInfoPanel)
#include "tst_contact_info_panel.moc"

// A name, presence line, about text and link label of 200 letters without a break are cut
// (or wrapped) to the panel: the panel asks for no more width and every action tile stays in
// reach.
void TestContactInfoPanel::longUnbrokenTextsLeaveTheActionsInReach() {
    // A run of one wide letter offers no place to wrap between words, so a label that neither cuts
    // nor breaks it would force its full width on the panel.
    const std::string word(200, 'W');
    Json c = oneToOne();
    c["name"] = word;
    c["user_name"] = word;
    c["about"] = word;
    c["user_is_online"] = false;
    c["user_last_seen_ago"] = word;
    c["social_links"] = Json::array({{{"platform", "Instagram"}, {"label", word}, {"url", "https://insta.example/" + word}}});
    // Puts the long name into the file previews as well, through a message with an attachment
    // instead of a shared content page.
    ChatMessage::Fields file;
    file.id = QStringLiteral("1");
    file.fileAttachment = ChatFileAttachment::fromJson(Json{{"original_name", word + ".pdf"}, {"url", "https://f.example/a.pdf"}});
    ContactInfoPanel panel;
    ContactInfoPanelProps props = propsFor(c);
    props.conversation = props.conversation->copyWith({.messages = QList<ChatMessage>{ChatMessage(file)}});
    panel.setProps(props);
    panel.resize(360, 800);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // A larger minimum would mean that some text still dictates the width, pushing tiles out of a
    // panel of 360.
    QVERIFY(panel.minimumSizeHint().width() <= 360);
    const QList<InfoActionTile*> tiles = panel.actionRow()->tiles();
    // Without this check an empty row would pass, since the loop below would have nothing to look
    // at.
    QVERIFY(!tiles.isEmpty());
    for (InfoActionTile* tile : tiles) {
        QVERIFY(tile->isVisible());
        // Translates the tile into the panel's coordinates, so the check covers its whole
        // rectangle and every parent's offset between them. The tile's name is printed on failure
        // to tell which one left the panel.
        const QRect inPanel(tile->mapTo(&panel, QPoint(0, 0)), tile->size());
        QVERIFY2(panel.rect().contains(inPanel), qPrintable(tile->objectName()));
    }
}
