/*
 * Checks the widgets of the messenger's side navigation: its items and badges, the profile tile
 * with its menu, and the connected accounts dialog. These widgets are driven by props: a test
 * hands in values with setProps(), reads what is shown, acts with clicks or keys and looks at the
 * signals that come out. The widgets report a wish and change nothing until the owner passes new
 * props, a part the tests play themselves. Expected texts are English, so the locale is set once
 * at the start, and a test that changes it puts it back.
 */
#include "core/theme/app_colors.h"
#include "features/messenger/presentation/navigation/connected_account_tile.h"
#include "features/messenger/presentation/navigation/connected_accounts_dialog.h"
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar.h"
#include "features/messenger/presentation/navigation/navigation_sidebar_item.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/navigation/profile_menu_toggle_row.h"
#include "features/messenger/presentation/navigation/sidebar_badge.h"
#include "features/messenger/presentation/navigation/sidebar_profile_tile.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>
#include "support/patient_waits.h"

namespace {

// Looks up the expected text by its key, so checks that use it follow the translations and not a
// fixed wording.
QString text(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

// The current account is also the master: it can be revoked but neither switched to nor removed.
// Any other account is the reverse, so a single flag decides which buttons a tile gets.
ConnectedAccount account(const QString& id, bool current = false) {
    ConnectedAccount a;
    a.userId = id;
    a.userName = QStringLiteral("user") + id;
    a.displayName = QStringLiteral("User ") + id;
    a.isCurrent = current;
    a.isMaster = current;
    a.switchable = !current;
    a.removable = !current;
    a.revokeAvailable = current;
    return a;
}

// A page that has finished loading, without an error. With no page set, the dialog shows another
// body, as accountsDialogBodies() checks.
ConnectedAccountsDialogProps listed(QList<ConnectedAccount> accounts, bool canAdd = true) {
    ConnectedAccountsDialogProps props;
    props.loading = false;
    ConnectedAccountsPage page;
    page.canAddAccount = canAdd;
    page.switchAccountsEnabled = true;
    page.items = std::move(accounts);
    props.page = page;
    return props;
}

}  // namespace

class TestNavigationSidebar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void badge_data();
    void badge();
    void compactBadgeKeepsTheIconInSight_data();
    void compactBadgeKeepsTheIconInSight();
    void itemsReportTheirIndex();
    void compactShowsTitlesOnlyAsTooltips();
    void longTitlesShrinkThenWrap();
    void profileTileWithoutSession();
    void menuEntriesAndChoices();
    void menuTickAtTheStartSide_data();
    void menuTickAtTheStartSide();
    void accountsDialogBodies();
    void accountTiles();
    void busyAccountsAndRevoke();
    void addFormSendsTypedTextsAndClearsAfterSuccess();
    void closingTheDialogClearsThePassword();
};

// Several checks compare with English words written out, so the language must not depend on the
// machine.
void TestNavigationSidebar::initTestCase() { TranslationLookup::instance().setCurrentLocale(AppLocale{}); }

void TestNavigationSidebar::badge_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("badge");
    QTest::newRow("0: none") << "chats" << 0 << "";
    QTest::newRow("negative: none") << "chats" << -3 << "";
    QTest::newRow("1") << "chats" << 1 << "1";
    QTest::newRow("99") << "chats" << 99 << "99";
    // 99 is the last number written out; from 100 on the badge stays at 99+ and so keeps to three
    // characters.
    QTest::newRow("100") << "chats" << 100 << "99+";
    // The label picks the item that may carry the count, so any count on calls gives no badge.
    QTest::newRow("only the chats item") << "calls" << 5 << "";
}

void TestNavigationSidebar::badge() {
    QFETCH(QString, label);
    QFETCH(int, count);
    // QTEST compares with the badge column of the current row, so that column needs no QFETCH.
    QTEST(SidebarBadge::textFor(label, count), "badge");
}

// The unread count of 120 goes in once for the whole sidebar, and the loop checks that it shows as
// 99+ on the first item and nowhere else.
void TestNavigationSidebar::itemsReportTheirIndex() {
    MessengerNavigationSidebar sidebar;
    MessengerNavigationSidebarProps props;
    props.selectedIndex = 2;
    props.unreadCount = 120;
    sidebar.setProps(props);
    QCOMPARE(sidebar.itemButtons().size(), 5);
    const QStringList keys{"chats", "calls", "contacts", "settings", "help_support"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(sidebar.itemButtons()[i]->values().item.label, keys[i]);
        QCOMPARE(sidebar.itemButtons()[i]->accessibleName(), AppTranslations::text(keys[i]));
        QCOMPARE(sidebar.itemButtons()[i]->values().selected, i == 2);
        QCOMPARE(sidebar.badgeAt(i), i == 0 ? QStringLiteral("99+") : QString());
    }
    QSignalSpy selected(&sidebar, &MessengerNavigationSidebar::sectionSelected);
    // A simulated click needs a laid-out, visible widget, hence the size and show() before it.
    sidebar.resize(196, 700);
    sidebar.show();
    QTest::mouseClick(sidebar.itemButtons()[3], Qt::LeftButton);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toInt(), 3);
    // The sidebar changes nothing by itself.
    QVERIFY(sidebar.itemButtons()[2]->values().selected);
}

void TestNavigationSidebar::compactShowsTitlesOnlyAsTooltips() {
    MessengerNavigationSidebar sidebar;
    MessengerNavigationSidebarProps props;
    props.isCompact = true;
    sidebar.setProps(props);
    // The same pointer is used again after the second setProps(), so the items have to be updated
    // in place and not rebuilt.
    NavigationSidebarItem* chats = sidebar.itemButtons().first();
    QVERIFY(!chats->showsTitle());
    QCOMPARE(chats->toolTip(), text("chats"));
    // The sidebar is not shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() asks whether the label would show if the tile did.
    QVERIFY(!sidebar.profileTile()->nameLabel()->isVisibleTo(sidebar.profileTile()));
    QCOMPARE(sidebar.profileTile()->menuButton()->toolTip(), text("app_menu"));
    props.isCompact = false;
    sidebar.setProps(props);
    // Back at full width the title is readable, so the tooltip that repeated it must go.
    QVERIFY(chats->showsTitle());
    QVERIFY(chats->toolTip().isEmpty());
}

// titleLines() works in steps: the title on one line at its own size, then on one line at 13
// pixels, then wrapped at 13. The size it settles on is written back into the font passed in, so
// each case starts from a fresh copy.
void TestNavigationSidebar::longTitlesShrinkThenWrap() {
    const QString title = QStringLiteral("Справка и поддержка");
    QFont font;
    font.setPixelSize(15);
    // Measures with a default font at the given size. The fonts passed in have the same family, so
    // widths taken here agree with those inside titleLines().
    const auto widthAt = [](const QString& text, int pixels) {
        QFont f;
        f.setPixelSize(pixels);
        return QFontMetricsF(f).horizontalAdvance(text);
    };
    QFont wide = font;
    // One pixel more than the title needs, so rounding cannot push it to a smaller size.
    QCOMPARE(NavigationSidebarItem::titleLines(title, wide, widthAt(title, 15) + 1), QStringList{title});
    QCOMPARE(wide.pixelSize(), 15);
    QFont smaller = font;
    QCOMPARE(NavigationSidebarItem::titleLines(title, smaller, widthAt(title, 13) + 1), QStringList{title});
    QCOMPARE(smaller.pixelSize(), 13);
    QFont wrapped = font;
    // The longer of the two halves sets the width, so each half fits on its own line while the
    // whole title does not.
    const qreal lineWidth =
        qMax(widthAt(QStringLiteral("Справка и"), 13), widthAt(QStringLiteral("поддержка"), 13)) + 1;
    const QStringList two = NavigationSidebarItem::titleLines(title, wrapped, lineWidth);
    QCOMPARE(two, (QStringList{QStringLiteral("Справка и"), QStringLiteral("поддержка")}));
    // A word longer than the line is cut, never left to overflow.
    QFont narrow = font;
    // The line is as wide as the first five letters of the title, less than either long word needs
    // even at 13 pixels.
    const QStringList cut = NavigationSidebarItem::titleLines(title, narrow, widthAt(QStringLiteral("Справ"), 13));
    QCOMPARE(cut.size(), 2);
    // The half pixel allows for rounding when a line has been shortened.
    for (const QString& line : cut) QVERIFY(widthAt(line, 13) <= widthAt(QStringLiteral("Справ"), 13) + 0.5);
}

void TestNavigationSidebar::profileTileWithoutSession() {
    MessengerNavigationSidebar sidebar;
    // With no session user the tile falls back to a placeholder name, and the avatar takes its
    // initials UU from the same words.
    sidebar.setProps({});
    const SidebarProfileTile::Values& values = sidebar.profileTile()->values();
    QCOMPARE(values.displayName, QStringLiteral("Unknown user"));
    QCOMPARE(values.statusLabel, text("online"));
    QCOMPARE(sidebar.profileTile()->avatar()->initialsText(), QStringLiteral("UU"));
    QVERIFY(sidebar.profileTile()->avatar()->values().showOnline);
    QCOMPARE(sidebar.profileTile()->avatar()->values().size, 42.0);
    MessengerNavigationSidebarProps props;
    // The third field, left empty here, is the display name, so the user name is shown in its
    // place.
    props.sessionUser = AuthUser{QStringLiteral("1"), QStringLiteral("maya"), std::nullopt, QStringLiteral("https://x/p.png")};
    sidebar.setProps(props);
    // The values are asked for again, because those read above belong to the earlier props.
    QCOMPARE(sidebar.profileTile()->values().displayName, QStringLiteral("maya"));
    QCOMPARE(sidebar.profileTile()->values().pictureUrl, QStringLiteral("https://x/p.png"));
}

void TestNavigationSidebar::menuTickAtTheStartSide_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("left to right") << QStringLiteral("en");
    QTest::newRow("right to left") << QStringLiteral("ar");
    QTest::newRow("German") << QStringLiteral("de");
}

// The chosen theme's tick is drawn at the side the menu reads from; the far side of its row
// stays clear of the primary colour.
void TestNavigationSidebar::menuTickAtTheStartSide() {
    QFETCH(QString, language);
    AppTranslations::setCurrentLocale(AppLocale::fromName(language));
    // The guard runs however the test ends, including the early return of a failed check, so the
    // language does not leak into later tests.
    const auto reset = qScopeGuard([] { AppTranslations::setCurrentLocale(AppLocale{}); });
    const bool rtl = language == u"ar";
    MessengerNavigationSidebar sidebar;
    sidebar.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    MessengerNavigationSidebarProps props;
    props.themeMode = AppThemeMode::light;
    sidebar.setProps(props);
    // The caller owns the menu although the sidebar is its parent. It is declared after the
    // sidebar and so destroyed first, which takes it off the parent's list before the parent
    // deletes its children.
    std::unique_ptr<QMenu> menu(sidebar.profileTile()->buildMenu(&sidebar));
    // The menu is not popped up, so it gets its size here; the row geometry and the grabbed
    // picture depend on it.
    menu->resize(menu->sizeHint());
    const QImage image = menu->grab().toImage();
    // The entries are found by position: 0 is the light theme, 4 do not disturb and 6 the
    // accounts. menuEntriesAndChoices() checks that order, so a new entry means changing both
    // tests.
    const QRect light = menu->actionGeometry(menu->actions()[0]);
    const QColor primary = AppColors::brandPrimary();
    // Counts the pixels close to the primary colour between two columns, the second not included.
    // Close means that the three channel differences add up to less than 90: a pixel off by 20 in
    // each gives 60 and counts, one off by 30 in each gives 90 and does not.
    const auto inkIn = [&](int from, int to) {
        int ink = 0;
        for (int y = light.top(); y <= light.bottom(); ++y)
            for (int x = from; x < to; ++x) {
                const QColor c = image.pixelColor(x, y);
                ink += qAbs(c.red() - primary.red()) + qAbs(c.green() - primary.green()) + qAbs(c.blue() - primary.blue()) < 90;
            }
        return ink;
    };
    const int band = 36;
    const int leftInk = inkIn(light.left(), light.left() + band);
    // QRect::right() is the last column inside the row, so one is added to get the end that
    // inkIn() leaves out.
    const int rightInk = inkIn(light.right() + 1 - band, light.right() + 1);
    // More than 10 pixels on the start side stand for a tick, while the far side must have none at
    // all. On failure both counts are printed.
    QVERIFY2(rtl ? rightInk > 10 && leftInk == 0 : leftInk > 10 && rightInk == 0,
             qPrintable(QStringLiteral("%1 / %2").arg(leftInk).arg(rightInk)));

    // The do-not-disturb row's words start where the other entries' words do.
    const QColor strong = AppNeutralColors::strongText(false);
    // Walks inward from the side the menu reads from and returns how far the first column with a
    // text-coloured pixel lies from the row's edge, or -1 if there is none. Since it is a distance
    // and not an x position, one check serves both directions.
    const auto wordsStart = [&](const QRect& row) {
        for (int i = 0; i < row.width(); ++i) {
            const int x = rtl ? row.right() - i : row.left() + i;
            for (int y = row.top(); y <= row.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - strong.red()) + qAbs(c.green() - strong.green()) + qAbs(c.blue() - strong.blue()) < 120)
                    return i;
            }
        }
        return -1;
    };
    const int accounts = wordsStart(menu->actionGeometry(menu->actions()[6]));
    const int dnd = wordsStart(menu->actionGeometry(menu->actions()[4]));
    // Rules out -1, no words found, and 0, words right at the edge, before the two distances are
    // compared.
    QVERIFY(accounts > 0);
    // Three pixels of play allow for the different shapes of the first letters.
    QVERIFY2(qAbs(dnd - accounts) <= 3, qPrintable(QStringLiteral("%1 / %2").arg(dnd).arg(accounts)));
}

void TestNavigationSidebar::menuEntriesAndChoices() {
    MessengerNavigationSidebar sidebar;
    MessengerNavigationSidebarProps props;
    props.themeMode = AppThemeMode::dark;
    props.doNotDisturb = true;
    sidebar.setProps(props);
    SidebarProfileTile* tile = sidebar.profileTile();
    // Built without a parent here, so the unique_ptr alone owns it.
    std::unique_ptr<QMenu> menu(tile->buildMenu(nullptr));
    QStringList values;
    QStringList ticked;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            // Separators are recorded too, so the comparison below covers the grouping as well as
            // the order.
            values.append(QStringLiteral("-"));
            continue;
        }
        values.append(action->data().toString());
        if (action->isChecked()) ticked.append(action->data().toString());
    }
    QCOMPARE(values, (QStringList{"light", "system", "dark", "-", "dnd", "-", "accounts", "signout"}));
    // Each theme's name is its word alone, for a screen reader; the chosen one's tick is drawn.
    QCOMPARE(menu->actions()[0]->text(), AppTranslations::forMnemonic(text("light")));
    QCOMPARE(menu->actions()[2]->text(), AppTranslations::forMnemonic(text("dark")));
    // The do-not-disturb item carries its switch's state for screen readers.
    QCOMPARE(ticked, (QStringList{"dark", "dnd"}));
    auto* dnd = qobject_cast<QWidgetAction*>(menu->actions()[4]);
    // The entry is a widget inside the menu, so its wording is read from the row and not from the
    // action.
    auto* row = qobject_cast<ProfileMenuToggleRow*>(dnd->defaultWidget());
    QCOMPARE(row->stateText(), text("on"));

    QSignalSpy theme(&sidebar, &MessengerNavigationSidebar::themeModeChanged);
    QSignalSpy mute(&sidebar, &MessengerNavigationSidebar::doNotDisturbChanged);
    QSignalSpy accounts(&sidebar, &MessengerNavigationSidebar::accountsRequested);
    QSignalSpy signOut(&sidebar, &MessengerNavigationSidebar::signOutRequested);
    // The ticked theme again still reports.
    menu->actions()[2]->trigger();
    // One signal is expected although dark was already chosen: the menu passes on every pick and
    // leaves it to the owner to see that nothing changed.
    QCOMPARE(theme.count(), 1);
    QCOMPARE(theme.first().first().value<AppThemeMode>(), AppThemeMode::dark);
    // The row's signal is sent directly, so the menu need not be open. Do not disturb is on in the
    // props, hence the request is for false.
    Q_EMIT row->clicked();
    QCOMPARE(mute.count(), 1);
    QCOMPARE(mute.first().first().toBool(), false);
    tile->handleMenuSelection(QStringLiteral("accounts"));
    tile->handleMenuSelection(QStringLiteral("signout"));
    // An unknown value is ignored: the counts checked below come from the known choices alone.
    tile->handleMenuSelection(QStringLiteral("something"));
    QCOMPARE(accounts.count(), 1);
    QCOMPARE(signOut.count(), 1);
    QCOMPARE(theme.count(), 1);
    // Twice "dnd" comes back to the first value once the owner has applied the first.
    props.doNotDisturb = false;
    sidebar.setProps(props);
    tile->handleMenuSelection(QStringLiteral("dnd"));
    // The request is the opposite of the value in the props, not of the last request. The props
    // now say false, so true is asked for.
    QCOMPARE(mute.last().first().toBool(), true);
}

void TestNavigationSidebar::accountsDialogBodies() {
    ConnectedAccountsDialog dialog;
    using Body = ConnectedAccountsDialog::Body;
    // A new dialog that has been given no props yet counts as loading.
    QCOMPARE(dialog.body(), Body::loading);
    ConnectedAccountsDialogProps props;
    props.loading = false;
    props.error = QStringLiteral("Missing session token. Please sign in again.");
    dialog.setProps(props);
    // With neither a page nor a load under way, the error takes up the whole body and offers a
    // retry.
    QCOMPARE(dialog.body(), Body::error);
    QSignalSpy reload(&dialog, &ConnectedAccountsDialog::reloadRequested);
    dialog.show();
    QTest::mouseClick(dialog.retryButton(), Qt::LeftButton);
    QCOMPARE(reload.count(), 1);
    props.error.reset();
    dialog.setProps(props);
    // No load, no error and no page: the dialog has nothing to show and must not fall back to the
    // loading state.
    QCOMPARE(dialog.body(), Body::nothing);
    // No accounts and the form.
    dialog.setProps(listed({}));
    QCOMPARE(dialog.body(), Body::list);
    // isHidden() tells whether the line itself was hidden, whatever state its parents are in.
    QVERIFY(!dialog.emptyLine()->isHidden());
    QCOMPARE(dialog.emptyLine()->text(), QStringLiteral("No connected accounts yet."));
    QVERIFY(!dialog.addForm()->isHidden());
    QVERIFY(dialog.notice()->isHidden());
    // Without adding: a notice in place of the form.
    ConnectedAccountsDialogProps masterOnly = listed({account("1", true)}, false);
    dialog.setProps(masterOnly);
    QVERIFY(dialog.addForm()->isHidden());
    QCOMPARE(dialog.notice()->text(), QStringLiteral("Only the master account can add more connected accounts."));
    // Adding is still not allowed here, so both reasons for the notice apply and the disabled
    // setting is the one named.
    masterOnly.page->switchAccountsEnabled = false;
    dialog.setProps(masterOnly);
    QCOMPARE(dialog.notice()->text(), QStringLiteral("Switch accounts is disabled from the server settings."));
    // An error above the list.
    masterOnly.error = QStringLiteral("Unable to remove account.");
    dialog.setProps(masterOnly);
    QVERIFY(!dialog.inlineError()->isHidden());
    QCOMPARE(dialog.inlineError()->text(), QStringLiteral("Unable to remove account."));
    QCOMPARE(dialog.closeButton()->toolTip(), QStringLiteral("Close"));
}

// Four accounts cover the ways a tile can differ: the current master, an ordinary account, one
// with a blank user name and an email, and one with neither.
void TestNavigationSidebar::accountTiles() {
    ConnectedAccountsDialog dialog;
    ConnectedAccount noHandle = account("3");
    noHandle.userName = QStringLiteral("  ");
    noHandle.userEmail = QStringLiteral("three@velmor.test");
    ConnectedAccount bare = account("4");
    bare.userName.clear();
    dialog.setProps(listed({account("1", true), account("2"), noHandle, bare}));
    QCOMPARE(dialog.tiles().size(), 4);
    ConnectedAccountTile* current = dialog.tiles()[0];
    // Buttons that do not apply are not created at all, so their accessors give null and must be
    // checked before use.
    QVERIFY(!current->switchButton() && !current->removeButton() && current->revokeButton());
    // The subtitle is the user name with an @ if it is not blank, then the email, then a general
    // text. Two spaces count as blank, as the next check shows.
    QCOMPARE(ConnectedAccountTile::subtitleFor(current->account()), QStringLiteral("@user1"));
    QCOMPARE(ConnectedAccountTile::subtitleFor(noHandle), QStringLiteral("three@velmor.test"));
    QCOMPARE(ConnectedAccountTile::subtitleFor(bare), QStringLiteral("Connected account"));
    QStringList pills;
    // The tile has other labels as well, so the two pills are picked out by their text and their
    // order is checked after that.
    for (QLabel* label : current->findChildren<QLabel*>())
        if (label->text() == u"Current" || label->text() == u"Master") pills.append(label->text());
    QCOMPARE(pills, (QStringList{"Current", "Master"}));
    QVERIFY(current->findChild<MessengerAvatar*>()->values().showOnline);
    QCOMPARE(current->findChild<MessengerAvatar*>()->values().size, 48.0);
    ConnectedAccountTile* other = dialog.tiles()[1];
    QCOMPARE(other->removeButton()->toolTip(), QStringLiteral("Remove account"));
    QVERIFY(other->switchButton()->sizeHint().width() >= 86 && other->switchButton()->sizeHint().height() >= 40);
    QSignalSpy switched(&dialog, &ConnectedAccountsDialog::switchRequested);
    QSignalSpy removed(&dialog, &ConnectedAccountsDialog::removeRequested);
    QSignalSpy revoked(&dialog, &ConnectedAccountsDialog::revokeRequested);
    dialog.show();
    QTest::mouseClick(other->switchButton(), Qt::LeftButton);
    QTest::mouseClick(other->removeButton(), Qt::LeftButton);
    QTest::mouseClick(current->revokeButton(), Qt::LeftButton);
    QCOMPARE(switched.count(), 1);
    // The signal carries the whole account, so its id shows that the button belongs to the right
    // tile.
    QCOMPARE(switched.first().first().value<ConnectedAccount>().userId, QStringLiteral("2"));
    // Every control is named; the icon-only ones also show their name on hover.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        // Hidden controls are skipped, which makes this loop depend on the dialog.show() above.
        if (!button->isVisible()) continue;
        // On failure the message is the class name, since a control without a name has nothing
        // better to be found by.
        QVERIFY2(!button->accessibleName().isEmpty() || !button->text().isEmpty(), button->metaObject()->className());
        if (button->text().isEmpty()) QVERIFY2(!button->toolTip().isEmpty(), button->metaObject()->className());
    }
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>()) QVERIFY(!field->accessibleName().isEmpty());
    QCOMPARE(removed.first().first().value<ConnectedAccount>().userId, QStringLiteral("2"));
    QCOMPARE(revoked.count(), 1);
}

void TestNavigationSidebar::busyAccountsAndRevoke() {
    ConnectedAccountsDialog dialog;
    ConnectedAccountsDialogProps props = listed({account("1", true), account("2"), account("3")});
    // The owner passes the ids of busy accounts, so the state of one tile does not spill over to
    // the others.
    props.switchingAccountIds = {QStringLiteral("2")};
    dialog.setProps(props);
    ConnectedAccountTile* busy = dialog.tiles()[1];
    ConnectedAccountTile* other = dialog.tiles()[2];
    // Both buttons are locked, but only the one in use shows that it is busy.
    QVERIFY(!busy->switchButton()->isEnabled() && busy->switchButton()->isBusy() && !busy->removeButton()->isEnabled());
    // While one account is being removed, another can still be switched to.
    QVERIFY(other->switchButton()->isEnabled() && other->removeButton()->isEnabled());
    props.switchingAccountIds.clear();
    // Revoking is a single flag and not a set of ids. It locks the revoke button and leaves the
    // other accounts free.
    props.revoking = true;
    dialog.setProps(props);
    // The tiles are fetched again after setProps(), so nothing here relies on the old ones being
    // kept.
    QVERIFY(!dialog.tiles()[0]->revokeButton()->isEnabled() && dialog.tiles()[0]->revokeButton()->isBusy());
    QVERIFY(dialog.tiles()[1]->switchButton()->isEnabled());
}

// Follows the form through a whole round: typing, sending, a failure and a success. The typed
// texts leave as signals, and the test hands back the props that the state would.
void TestNavigationSidebar::addFormSendsTypedTextsAndClearsAfterSuccess() {
    ConnectedAccountsDialog dialog;
    ConnectedAccountsDialogProps props = listed({account("1", true)});
    dialog.setProps(props);
    dialog.show();
    QSignalSpy userName(&dialog, &ConnectedAccountsDialog::userNameEdited);
    QSignalSpy password(&dialog, &ConnectedAccountsDialog::passwordEdited);
    QSignalSpy add(&dialog, &ConnectedAccountsDialog::addRequested);
    QSignalSpy toggle(&dialog, &ConnectedAccountsDialog::togglePasswordRequested);
    QCOMPARE(dialog.userNameField()->placeholderText(), QStringLiteral("Email or username"));
    QCOMPARE(dialog.passwordField()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(dialog.userNameField(), QStringLiteral(" lena "));
    // The text goes out untrimmed at every edit, so the last signal holds the complete name with
    // its spaces.
    QCOMPARE(userName.last().first().toString(), QStringLiteral(" lena "));
    QTest::keyClick(dialog.userNameField(), Qt::Key_Return);
    QCOMPARE(add.count(), 0);  // the name field moves on, it does not submit
    QTest::keyClicks(dialog.passwordField(), QStringLiteral("  "));
    // A password made of spaces is passed on as it is; the dialog does not judge it.
    QCOMPARE(password.last().first().toString(), QStringLiteral("  "));
    QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    // Return in the password field and the button each ask once; the dialog does not wait for an
    // answer in between.
    QCOMPARE(add.count(), 2);
    // The eye asks; the state's flag shows and hides the password.
    auto* eye = dialog.findChild<QAction*>(QStringLiteral("togglePassword"));
    QCOMPARE(eye->toolTip(), QStringLiteral("Show password"));
    eye->trigger();
    QCOMPARE(toggle.count(), 1);
    // The name field follows the props, so the typed name has to be handed back or this update
    // would empty the field.
    props.userName = QStringLiteral(" lena ");
    props.passwordHidden = false;
    dialog.setProps(props);
    QCOMPARE(dialog.passwordField()->echoMode(), QLineEdit::Normal);
    QCOMPARE(eye->toolTip(), QStringLiteral("Hide password"));
    // While adding, the form takes no input.
    ConnectedAccountsDialogProps adding = props;
    adding.adding = true;
    dialog.setProps(adding);
    QVERIFY(!dialog.userNameField()->isEnabled() && !dialog.addButton()->isEnabled() && dialog.addButton()->isBusy());
    // A failure keeps the texts.
    ConnectedAccountsDialogProps failed = props;
    // The name is still in the props and an error has been added. That marks a failed attempt, so
    // the password stays for another try.
    failed.error = QStringLiteral("Wrong password.");
    dialog.setProps(failed);
    QCOMPARE(dialog.userNameField()->text(), QStringLiteral(" lena "));
    QCOMPARE(dialog.passwordField()->text(), QStringLiteral("  "));
    // A success: the state empties its name, the password field is cleared too.
    dialog.setProps(adding);
    // These props have no error and an empty name. The password is not part of the props, so the
    // dialog has to clear that field by itself.
    ConnectedAccountsDialogProps added = listed({account("1", true), account("5")});
    added.passwordHidden = false;
    dialog.setProps(added);
    QVERIFY(dialog.userNameField()->text().isEmpty() && dialog.passwordField()->text().isEmpty());
    QCOMPARE(dialog.tiles().size(), 2);
}

void TestNavigationSidebar::closingTheDialogClearsThePassword() {
    // Created with new because WA_DeleteOnClose makes the dialog delete itself; one on the stack
    // would be destroyed twice.
    auto* dialog = new ConnectedAccountsDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setProps(listed({account("1", true)}));
    // open() shows the dialog and returns at once, where exec() would block the test.
    dialog->open();
    QTest::keyClicks(dialog->passwordField(), QStringLiteral("secret"));
    // A QPointer turns null when the field is destroyed, so it can still be asked once the dialog
    // is gone.
    QPointer<QLineEdit> password = dialog->passwordField();
    QSignalSpy finished(dialog, &QDialog::finished);
    QCOMPARE(password->text(), QStringLiteral("secret"));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    // Cleared at once, and released with the dialog.
    QVERIFY(!password || password->text().isEmpty());
    // The deletion is carried out by the event loop, so this check keeps the loop running until
    // the field is gone or the time is up.
    QTRY_VERIFY(!password);
}

// The item is 56 by 56 and its icon covers 17 to 39 both ways. The pill overlaps the icon's corner
// by 5: it starts at 39 - 5 = 34 from left to right, and ends at 17 + 5 = 22 from right to left,
// so it starts at 22 - 20 = 2.
void TestNavigationSidebar::compactBadgeKeepsTheIconInSight_data() {
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<qreal>("pillWidth");
    QTest::addColumn<QPointF>("origin");
    QTest::newRow("left to right: the upper right corner") << false << 20.0 << QPointF(34, 2);
    QTest::newRow("right to left: the upper left corner") << true << 20.0 << QPointF(2, 2);
    // Starting at 34, a pill of 30 would end at 64, outside the item. It moves back to 25 and ends
    // at 55.
    QTest::newRow("a wide pill stays inside the item") << false << 30.0 << QPointF(25, 2);
}

void TestNavigationSidebar::compactBadgeKeepsTheIconInSight() {
    QFETCH(bool, rtl);
    QFETCH(qreal, pillWidth);
    const QRectF icon(17, 17, 22, 22);
    const QSizeF pill(pillWidth, 20);
    const QPointF at = NavigationSidebarItem::compactBadgeOrigin(icon, pill, QRectF(0, 0, 56, 56), rtl);
    QTEST(at, "origin");
    // No more than a corner of the icon is covered.
    const QRectF covered = QRectF(at, pill).intersected(icon);
    // The pill spans 2 to 22 and the icon starts at 17, so 5 is covered; the extra 0.01 is for
    // floating point. The width is not limited, as a wide pill reaches further across the icon's
    // top.
    QVERIFY(covered.height() <= 5.01);
}

// Widgets need a full QApplication, so the main function with GUI support is used here.
QTEST_MAIN(TestNavigationSidebar)
#include "tst_navigation_sidebar.moc"
