/*
 * Puts a real MessengerWorkspaceShell on screen and checks its column geometry, partial painting,
 * control names and dialogs. initTestCase fetches the data once from a loopback chat server into a
 * SampleWorkspace; the tests then turn that sample into props with propsFor, hand them to a shell
 * of their own and read the result back. Theme and locale belong to the whole process, so tests
 * that change the theme end by applying the light one, and cleanup resets the locale. The
 * rendering tests also wait for the shared image cache to run empty, and save pictures when
 * VELMOR_SHOT_DIR is set.
 */
#include "core/chat/chat_conversation_details.h"
#include "core/theme/app_theme.h"
#include "features/messenger/presentation/calls/calls_page.h"
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/navigation/connected_accounts_dialog.h"
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar.h"
#include "features/messenger/presentation/navigation/sidebar_profile_tile.h"
#include "features/messenger/presentation/shared/snack_bar_host.h"
#include "features/messenger/presentation/navigation/navigation_sidebar_item.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shell/recent_calls_column.h"
#include "features/messenger/presentation/shell/workspace_shell_props_builder.h"
#include "features/messenger/presentation/shell/workspace_threads.h"
#include "support/await_task.h"
#include "support/chat_loopback.h"
#include "translations/translation_lookup.h"

#include <QApplication>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QDir>
#include <QTest>
#include "support/patient_waits.h"

namespace {

// The loopback server's demo data as the workspace would hold it after its first load.
struct SampleWorkspace {
    // Kept in the order sortedForDisplay gives, so first() is the conversation whose details are
    // loaded into open.
    QList<ChatConversationSummary> conversations;
    QList<ChatContact> contacts;
    QList<ChatCallHistoryItem> calls;
    // Empty when there was no conversation or its fetch brought no value. propsFor then leaves
    // nothing active, even when asked for a selection.
    std::optional<ChatConversationDetails> open;
    AuthUser viewer;
    // Ends with a slash, so a user id and ".png" complete it to a picture address on the loopback
    // server.
    QString avatarBase;
};

// A fetch without a value leaves its part of the sample empty instead of stopping here. The caller
// has to check what it needs, as initTestCase does for the conversations and the open one.
SampleWorkspace loadSample(ChatLoopback& chat) {
    SampleWorkspace sample;
    auto page = awaitTask(chat.client->fetchConversationsPage(QString(), chat.token));
    if (page.value) sample.conversations = WorkspaceThreads::sortedForDisplay(page.value->items());
    auto contacts = awaitTask(chat.client->fetchContacts(QString(), chat.token));
    if (contacts.value) sample.contacts = contacts.value->items();
    auto calls = awaitTask(chat.client->fetchCalls(chat.token));
    if (calls.value) sample.calls = *calls.value;
    // first() must not be called on an empty list, so the details are asked for only when the page
    // brought a conversation.
    if (!sample.conversations.isEmpty()) {
        auto details = awaitTask(chat.client->fetchConversation(sample.conversations.first().conversationId(), chat.token));
        if (details.value) sample.open = *details.value;
    }
    sample.avatarBase = chat.server->baseUrl() + QStringLiteral("/uploads/avatars/");
    // The picture is set here unconditionally, which is what lets propsFor dereference userPicture
    // without a check. Id "1" is also the owner of the last story group there.
    sample.viewer = AuthUser{QStringLiteral("1"), QStringLiteral("maya"), QStringLiteral("maya@velmor.test"),
                             sample.avatarBase + QStringLiteral("1.png")};
    return sample;
}

// One author's stories, seen or not.
StoryGroup storyGroup(const QString& ownerId, const QString& name, const QString& photo, bool seen) {
    StoryItem::Fields item;
    // The owner's id doubles as the story id, so it has to be numeric: "3" gives 3, while text
    // that is no number would give 0.
    item.storyId = ownerId.toLongLong();
    item.storyMediaId = 1;
    item.ownerUserId = ownerId;
    // The group holds this single item, so the flag alone decides whether the author's stories
    // count as seen.
    item.viewerHasViewed = seen;
    StoryGroup::Fields group;
    group.id = QStringLiteral("g") + ownerId;
    group.ownerUserId = ownerId;
    group.name = name;
    group.photo = photo;
    group.items = {StoryItem(item)};
    return StoryGroup(group);
}

// Props as the workspace page fills them from its state.
WorkspaceShellProps propsFor(const SampleWorkspace& sample, WorkspaceSection section, bool dark, bool selected) {
    WorkspaceFields fields;
    // The section travels as its enum's integer value; everyControlIsNamed relies on the same
    // numbering when it casts a loop counter back to WorkspaceSection.
    fields.selectedSectionIndex = int(section);
    fields.isLoadingWorkspace = false;
    fields.conversations = sample.conversations;
    fields.contacts = sample.contacts;
    fields.calls = sample.calls;
    // Both lists claim another page, so the props describe lists that can still be extended,
    // however short the sample is.
    fields.conversationsHasMore = true;
    fields.contactsHasMore = true;
    // Details and id are set together or not at all, so they cannot name different conversations.
    if (selected && sample.open) {
        fields.activeConversation = sample.open;
        fields.activeConversationId = sample.open->conversationId();
    }
    // Three other authors, with Kenji's story the one already seen, and then the viewer's own
    // group, which agrees with hasMyStory below.
    fields.storyGroups = {
        storyGroup(QStringLiteral("2"), QStringLiteral("Omar Haddad"), sample.avatarBase + QStringLiteral("2.png"), false),
        storyGroup(QStringLiteral("3"), QStringLiteral("Lena Fischer"), sample.avatarBase + QStringLiteral("3.png"), false),
        storyGroup(QStringLiteral("4"), QStringLiteral("Kenji Sato"), sample.avatarBase + QStringLiteral("4.png"), true),
        storyGroup(QStringLiteral("1"), QStringLiteral("Maya"), *sample.viewer.userPicture, false),
    };
    fields.hasMyStory = true;
    WorkspaceShellContext context;
    context.isDark = dark;
    // isDark and the theme mode come from the same flag, so the two cannot contradict each other.
    context.inputs.themeMode = dark ? AppThemeMode::dark : AppThemeMode::light;
    context.sessionUser = sample.viewer;
    context.token = QStringLiteral("token");
    context.viewerUserId = sample.viewer.userId;
    context.viewerUserName = sample.viewer.userName;
    context.viewerUserPicture = *sample.viewer.userPicture;
    return WorkspaceShellPropsBuilder::build(fields, context);
}

// Palette and style sheet are set on the application, not on a shell, so they outlast the test
// that set them. Callers finish with applyTheme(false) to hand the light look to the next one.
void applyTheme(bool dark) {
    const AppThemeData theme = dark ? AppTheme::dark({}) : AppTheme::light({});
    QApplication::setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet());
}

}  // namespace

class TestWorkspaceShellPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void columnsFollowTheWidth_data();
    void columnsFollowTheWidth();
    void rightToLeftMirrorsTheColumns();
    void partialRepaintsMatchTheWholeFrame_data();
    void partialRepaintsMatchTheWholeFrame();
    void contactDialogWhereTheColumnDoesNotFit();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void renders_data();
    void renders();
    void rendersDialogsAndMenus();

private:
    // Must live as long as the tests run: the avatar addresses in sample_ point at this server,
    // and the pictures are requested only once a shell shows them.
    std::unique_ptr<ChatLoopback> chat_;
    SampleWorkspace sample_;
};

// Runs once before the tests. A failed check in here makes Qt Test skip them, so the size and open
// checks at the end are preconditions for the tests below.
void TestWorkspaceShellPreview::initTestCase() {
    QFont font = QApplication::font();
    // Families are tried in order: text comes from the first, and characters it lacks, such as
    // emoji, can come from the second.
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Color Emoji")});
    QApplication::setFont(font);
    TranslationLookup::instance().setCurrentLocale(AppLocale{});
    chat_ = std::make_unique<ChatLoopback>();
    sample_ = loadSample(*chat_);
    QVERIFY(sample_.conversations.size() >= 5);
    QVERIFY(sample_.open.has_value());
}

// Qt Test calls this after each data row too, also after a failed one, so an Arabic row of renders
// does not leave its language to the row that follows.
void TestWorkspaceShellPreview::cleanup() { TranslationLookup::instance().setCurrentLocale(AppLocale{}); }

void TestWorkspaceShellPreview::columnsFollowTheWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("sidebarWidth");
    QTest::addColumn<bool>("listShown");
    QTest::addColumn<bool>("pageShown");
    QTest::addColumn<bool>("infoShown");
    // As the width shrinks, the contact column goes first (1100). At 900 the list and the page
    // exclude each other, and whether a conversation is selected decides which of the two stays.
    QTest::newRow("1440 with a conversation") << 1440 << true << 196 << true << true << true;
    QTest::newRow("1100: compact sidebar, no contact column") << 1100 << true << 78 << true << true << false;
    QTest::newRow("900, nothing open: the list alone") << 900 << false << 78 << true << false << false;
    QTest::newRow("900 with a conversation: the page alone") << 900 << true << 78 << false << true << false;
}

void TestWorkspaceShellPreview::columnsFollowTheWidth() {
    QFETCH(int, width);
    QFETCH(bool, selected);
    MessengerWorkspaceShell shell;
    shell.resize(width, 700);
    shell.setProps(propsFor(sample_, WorkspaceSection::chats, false, selected));
    shell.show();
    // isVisible() is false for children of a window that was not shown, so the columns are read
    // only after the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    // Margin and inset are taken off on both sides, hence twice their sum.
    QCOMPARE(shell.contentWidth(), width - 2 * (MessengerWorkspaceShell::outerMargin + MessengerWorkspaceShell::cardInset));
    QTEST(shell.sidebar()->width(), "sidebarWidth");
    QTEST(shell.conversationList()->isVisible(), "listShown");
    QTEST(shell.conversationPage()->isVisible(), "pageShown");
    QTEST(shell.contactInfoPanel()->isVisible(), "infoShown");
    // Whatever shows fills the card without overlap.
    int right = 0;
    for (QWidget* column : {static_cast<QWidget*>(shell.sidebar()), static_cast<QWidget*>(shell.conversationList()),
                            static_cast<QWidget*>(shell.conversationPage()), static_cast<QWidget*>(shell.contactInfoPanel())}) {
        // A hidden column may still hold an old geometry, so it takes no part in the walk.
        if (!column->isVisible()) continue;
        QVERIFY2(column->x() >= right, qPrintable(column->objectName()));
        // QRect::right() is the last pixel inside, so one is added to get the first free one: a
        // column at x 0 that is 196 wide has right() 195, and the next may start at 196.
        right = column->geometry().right() + 1;
    }
    // The loop alone would accept room left over after the last column; this ties its end to the
    // card's content width.
    QCOMPARE(right, shell.contentWidth());
    // The compact sidebar shows no titles.
    QCOMPARE(shell.sidebar()->itemButtons().first()->showsTitle(), width >= 1120 + 28);
}

void TestWorkspaceShellPreview::rightToLeftMirrorsTheColumns() {
    MessengerWorkspaceShell shell;
    // Set on the shell itself, not on the application, so the direction ends with this shell and
    // needs no reset.
    shell.setLayoutDirection(Qt::RightToLeft);
    shell.resize(1440, 900);
    shell.setProps(propsFor(sample_, WorkspaceSection::chats, false, true));
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    // The order is reversed end to end: the sidebar, first when reading left to right, closes at
    // the right edge, and the contact panel starts at 0.
    QCOMPARE(shell.sidebar()->geometry().right() + 1, shell.contentWidth());
    QCOMPARE(shell.contactInfoPanel()->x(), 0);
}

void TestWorkspaceShellPreview::partialRepaintsMatchTheWholeFrame_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QRect>("part");
    QTest::newRow("inside the card") << false << QRect(300, 200, 280, 500);
    QTest::newRow("inside the card, dark") << true << QRect(300, 200, 280, 500);
    QTest::newRow("along the card's edge") << false << QRect(4, 100, 200, 400);
    QTest::newRow("a corner") << false << QRect(0, 0, 60, 60);
    // 1380 + 60 and 840 + 60 reach exactly the 1440 by 900 of the shell, so this part ends on the
    // frame's last pixels.
    QTest::newRow("the bottom right corner, dark") << true << QRect(1380, 840, 60, 60);
}

// A repaint of part of the frame (as a column's own repaint asks for) draws there what a
// repaint of the whole frame draws.
void TestWorkspaceShellPreview::partialRepaintsMatchTheWholeFrame() {
    QFETCH(bool, dark);
    QFETCH(QRect, part);
    MessengerWorkspaceShell shell;
    shell.resize(1440, 900);
    shell.setProps(propsFor(sample_, WorkspaceSection::chats, dark, true));
    // render() puts the top left of the region at the offset it is given. Passing the region's own
    // corner keeps a part such as (300, 200, 280, 500) at 300, 200 in the image, where the whole
    // frame has it too. DrawChildren is left out, so the columns are not painted.
    const auto frame = [&shell](const QRegion& region) {
        QImage image(shell.size(), QImage::Format_ARGB32_Premultiplied);
        // Whatever the painting leaves untouched stays magenta, so a gap in the partial repaint
        // shows up as a difference from the whole frame.
        image.fill(Qt::magenta);
        // The frame alone, each part at its own place.
        shell.render(&image, region.boundingRect().topLeft(), region, QWidget::DrawWindowBackground);
        return image;
    };
    const QImage whole = frame(QRegion(shell.rect()));
    const QImage partly = frame(QRegion(part));
    // Outside the part the second image is still magenta, so both are cropped to it before they
    // are compared.
    QCOMPARE(partly.copy(part), whole.copy(part));
}

void TestWorkspaceShellPreview::contactDialogWhereTheColumnDoesNotFit() {
    QWidget window;
    window.resize(1100, 700);
    // The plain window owns the shell and gives it no layout, which is why the shell is resized by
    // hand to fill it.
    auto* shell = new MessengerWorkspaceShell(&window);
    shell->resize(window.size());
    shell->setProps(propsFor(sample_, WorkspaceSection::chats, true, true));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The precondition of this test: at 1100 the contact column has no room, so the panel has to
    // be shown in a dialog.
    QVERIFY(!shell->currentLayout().informationFits);
    shell->openContactInfoDialog();
    QVERIFY(shell->contactInfoDialog() && shell->contactInfoDialog()->isVisible());
    // There is one contact panel and it moves: window() names the top-level widget it currently
    // sits in, first the dialog and, after closing, the test's window again.
    QCOMPARE(shell->contactInfoPanel()->window(), shell->contactInfoDialog());
    QVERIFY(shell->contactInfoDialog()->width() <= 380 && shell->contactInfoDialog()->height() <= 700 - 56);
    // The panel's close button closes the dialog and the panel goes back to the shell.
    QSignalSpy columnClosed(shell, &MessengerWorkspaceShell::contactInfoColumnClosed);
    Q_EMIT shell->contactInfoPanel()->closeRequested();
    QTRY_VERIFY(!shell->contactInfoDialog());
    QCOMPARE(shell->contactInfoPanel()->window(), &window);
    // Closing the dialog must not be reported as closing the column, which was not showing at this
    // width.
    QCOMPARE(columnClosed.count(), 0);
}

void TestWorkspaceShellPreview::renders_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("language");
    // Three sizes, two looks and two languages make twelve rows.
    for (const QSize size : {QSize(1440, 900), QSize(1100, 700), QSize(900, 700)})
        for (const bool dark : {false, true})
            for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
                // The tag, for example "1440x900-dark-ar", is also the name of the picture file
                // renders() saves, so it has to stay unique and usable as a file name.
                const QString name = QStringLiteral("%1x%2-%3-%4")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), language);
                QTest::newRow(qPrintable(name)) << size << dark << language;
            }
}

// Every size, look and language renders with the columns the layout asks for; with
// VELMOR_SHOT_DIR set the pictures are written there to be looked at.
void TestWorkspaceShellPreview::renders() {
    QFETCH(QSize, size);
    QFETCH(bool, dark);
    QFETCH(QString, language);
    // Set before the shell is built, so its texts and its direction come from this language from
    // the start.
    TranslationLookup::instance().setCurrentLocale(AppLocale{language, std::nullopt});
    applyTheme(dark);
    MessengerWorkspaceShell shell;
    shell.resize(size);
    // At 900 a selection would replace the list with the page; without one the narrow pictures
    // show the list.
    const bool narrow = size.width() < 1000;
    shell.setProps(propsFor(sample_, WorkspaceSection::chats, dark, !narrow));
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    // Nothing here sets a direction, so the shell has to take it from the language.
    QCOMPARE(shell.layoutDirection(), language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
    // Let the avatars arrive from the loopback server.
    QTRY_COMPARE_WITH_TIMEOUT(MessengerImageCache::instance().inFlightCount(), 0, 5000);
    // No request in flight does not yet mean the avatars are painted; a few more turns of the
    // event loop come before the grab.
    QTest::qWait(50);
    const QImage picture = shell.grab().toImage();
    // A grab is measured in device pixels: at a ratio of 2, a 1440 by 900 shell gives a 2880 by
    // 1800 picture.
    QCOMPARE(picture.size(), size * shell.devicePixelRatioF());
    const QString dir = qEnvironmentVariable("VELMOR_SHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(picture.save(QDir(dir).filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"))));
        // The other sections too, at the largest size.
        if (size.width() == 1440 && !dark && language == u"en") {
            for (const WorkspaceSection section : {WorkspaceSection::calls, WorkspaceSection::contacts,
                                                   WorkspaceSection::settings, WorkspaceSection::helpSupport}) {
                // The same shell is given new props for each section, so these pictures also go
                // through switching sections in place.
                shell.setProps(propsFor(sample_, section, dark, false));
                QTRY_COMPARE_WITH_TIMEOUT(MessengerImageCache::instance().inFlightCount(), 0, 5000);
                QTest::qWait(50);
                QVERIFY(shell.grab().toImage().save(
                    QDir(dir).filePath(QStringLiteral("section-%1.png").arg(int(section)))));
            }
        }
    }
    applyTheme(false);
}

void TestWorkspaceShellPreview::everyControlIsNamed_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("section");
    for (const int width : {1440, 900})
        for (int section = 0; section < workspaceSectionCount; ++section)
            QTest::newRow(qPrintable(QStringLiteral("%1 section %2").arg(width).arg(section))) << width << section;
}

// Screen readers get a name for every control, and an icon-only one also shows it on hover.
void TestWorkspaceShellPreview::everyControlIsNamed() {
    QFETCH(int, width);
    QFETCH(int, section);
    MessengerWorkspaceShell shell;
    shell.resize(width, 900);
    // A conversation is selected in both widths, so at 900 it is the page whose controls are
    // checked in the chats section.
    WorkspaceShellProps props = propsFor(sample_, WorkspaceSection(section), false, true);
    props.list.isLoadingMore = true;
    shell.setProps(props);
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    // Shown before the walk, because findChildren lists only the widgets that exist when it is
    // called.
    shell.snackBars()->showMessage({QStringLiteral("Saved"), SnackBarAction{QStringLiteral("Undo"), [] {}}});
    int checked = 0;
    for (QWidget* widget : shell.findChildren<QWidget*>()) {
        // QScrollBar is a QAbstractSlider, so this passes over the scroll bars of the lists along
        // with any other slider.
        if (!widget->isVisible() || qobject_cast<QAbstractSlider*>(widget)) continue;
        const QString where = widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            ++checked;
            QVERIFY2(!button->accessibleName().isEmpty() || !button->text().isEmpty(), qPrintable(where));
            // Visible text can stand in for an accessible name, but a button without text needs
            // both the name and a tool tip.
            if (button->text().isEmpty()) QVERIFY2(!button->toolTip().isEmpty(), qPrintable(where));
        } else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget)) {
            ++checked;
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(where));
        }
    }
    // Keeps the test from passing because the walk found next to nothing to check.
    QVERIFY(checked >= 6);
}

// The dialogs and the menu, written beside the frames when VELMOR_SHOT_DIR is set.
void TestWorkspaceShellPreview::rendersDialogsAndMenus() {
    const QString dir = qEnvironmentVariable("VELMOR_SHOT_DIR");
    for (const bool dark : {false, true}) {
        applyTheme(dark);
        MessengerWorkspaceShell shell;
        shell.resize(1100, 700);
        shell.setProps(propsFor(sample_, WorkspaceSection::chats, dark, true));
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        // Declared after the shell that is its parent, so it is destroyed first and the shell does
        // not try to delete an object on the stack.
        ConnectedAccountsDialog dialog(&shell);
        ConnectedAccountsDialogProps props;
        props.isDark = dark;
        props.loading = false;
        ConnectedAccountsPage page;
        page.canAddAccount = true;
        page.switchAccountsEnabled = true;
        const auto account = [&](const QString& id, const QString& name, bool current) {
            ConnectedAccount a;
            a.userId = id;
            // The first word in lower case: "Maya Lindqvist" becomes "maya".
            a.userName = name.toLower().section(QLatin1Char(' '), 0, 0);
            a.displayName = name;
            a.picture = sample_.avatarBase + id + QStringLiteral(".png");
            // The current account is the master and can be revoked; the others can be switched to
            // or removed instead. One flag drives both sides, so an account never offers a switch
            // to itself.
            a.isCurrent = a.isMaster = a.revokeAvailable = current;
            a.switchable = a.removable = !current;
            return a;
        };
        page.items = {account("1", "Maya Lindqvist", true), account("2", "Omar Haddad", false),
                      account("3", "Lena Brandt", false)};
        props.page = page;
        // One account in the middle of switching and an error line at the same time, so a single
        // picture covers both states.
        props.switchingAccountIds = {QStringLiteral("3")};
        props.error = QStringLiteral("Unable to switch account.");
        dialog.setProps(props);
        // open() returns at once, whereas exec() would block the test until the dialog is closed.
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.tiles().size(), 3);
        QVERIFY(dialog.width() <= ConnectedAccountsDialog::maxWidth + 40);
        shell.snackBars()->showMessage({QStringLiteral("Conversation archived")});
        QTRY_COMPARE_WITH_TIMEOUT(MessengerImageCache::instance().inFlightCount(), 0, 5000);
        QTest::qWait(50);
        // Built without a parent, so the unique_ptr is the menu's only owner and frees it at the
        // end of each pass.
        std::unique_ptr<QMenu> menu(shell.sidebar()->profileTile()->buildMenu(nullptr));
        menu->show();
        if (!dir.isEmpty()) {
            // The dialog is a window of its own and is not part of the shell's grab, so it is
            // painted on top at its place, with its global position mapped into the shell.
            QImage frame = shell.grab().toImage();
            {
                // The inner block ends the painter before the image is saved.
                QPainter painter(&frame);
                painter.drawImage(shell.mapFromGlobal(dialog.pos()), dialog.grab().toImage());
            }
            QVERIFY(frame.save(QDir(dir).filePath(QStringLiteral("accounts-%1.png").arg(dark ? "dark" : "light"))));
            QVERIFY(menu->grab().save(QDir(dir).filePath(QStringLiteral("menu-%1.png").arg(dark ? "dark" : "light"))));
        }
        dialog.close();
    }
    applyTheme(false);
}

// Supplies main() with the application object. The .moc is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestWorkspaceShellPreview)
#include "tst_workspace_shell_preview.moc"
