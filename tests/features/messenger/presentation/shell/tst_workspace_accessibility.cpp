/*
 * Drives the messenger's real widgets through Qt's accessibility tree and checks that what a
 * screen reader finds there is named, carries the right state and does what a click does. The
 * tests build a rig as a local, wait for it to settle, look a node up by role and name or by its
 * widget, press it with act(), then check the workspace state, a signal or the node itself.
 * PageRig adds the steps shared by the workspace tests: changing section and opening the picker.
 * State changes arrive through the event loop, so most are polled for, and dialogs are closed
 * before the next step looks at the screen.
 */
#include "core/chat/chat_call_controller.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "features/auth/presentation/pages/login_preview_page.h"
#include "features/messenger/presentation/calls/call_session_page.h"
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/contact_info/panel_section.h"
#include "features/messenger/presentation/contact_info/shared_content_dialog.h"
#include "features/messenger/presentation/conversations/conversation_filter_bar.h"
#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_view.h"
#include "features/messenger/presentation/calls/calls_page.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/message_list_view.h"
#include "features/messenger/presentation/message_menu/message_menu_overlay.h"
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar.h"
#include "features/messenger/presentation/support/support_center_page.h"
#include "features/messenger/presentation/support/support_center_state.h"
#include "features/messenger/presentation/support/support_new_ticket_dialog.h"
#include "features/messenger/presentation/navigation/connected_accounts_dialog.h"
#include "features/messenger/presentation/navigation/navigation_sidebar_item.h"
#include "features/messenger/presentation/navigation/sidebar_profile_tile.h"
#include "features/messenger/presentation/pickers/emoji_picker_panel.h"
#include "features/messenger/presentation/settings/audio_settings_page.h"
#include "features/messenger/presentation/settings/language_chip.h"
#include "features/messenger/presentation/settings/settings_section_tile.h"
#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shell/workspace_section.h"
#include "features/messenger/presentation/conversations/story_tile_button.h"
#include "features/messenger/presentation/stories/story_composer_dialog.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/stories/story_viewer_dialog.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/support/support_reply_bubble.h"
#include "support/accessibility_walk.h"
#include "support/announcement_listener.h"
#include "support/fake_media_player.h"
#include "support/await_task.h"
#include "support/call_screen_rig.h"
#include "support/workspace_page_rig.h"
#include "translations/app_translations.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QMenu>
#include <QToolButton>
#include <QListWidget>
#include <QPushButton>
#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>
#include "support/patient_waits.h"

namespace {

using AccessibilityWalk::act;
using AccessibilityWalk::find;
using AccessibilityWalk::unnamedControls;

// The signed-in page in a window, over the loopback server's demo data.
struct PageRig : WorkspacePageRig {
    // A sidebar section, chosen through its button's action.
    bool openSection(WorkspaceSection section)
    {
        // The enum value doubles as the button's position, so the sidebar must list its buttons in
        // the order of WorkspaceSection.
        QAccessibleInterface* item =
            QAccessible::queryAccessibleInterface(shell().sidebar()->itemButtons().at(int(section)));
        // A refused press returns at once, so the caller's QVERIFY fails here and does not sit out
        // the wait below.
        if (!act(item))
            return false;
        // Waits for the state to hold the new index, since the press itself proves nothing.
        // settle() runs after that, so it waits for the new section's work and not for the old
        // one's.
        return QTest::qWaitFor([&] { return fields().selectedSectionIndex == int(section); }, VelmorTest::patienceMs) && settle();
    }
    EmojiPickerPanel* openPicker()
    {
        // The button that opens the picker and the picker's first tab are both called "Emoji"; the
        // role tells them apart.
        QAccessibleInterface* emoji = find(QAccessible::Button, QStringLiteral("Emoji"));
        if (!act(emoji))
            return nullptr;
        // The panel is looked up afresh on each poll, as it may not exist until the press has been
        // handled.
        EmojiPickerPanel* panel = nullptr;
        QTest::qWaitFor([&] {
            panel = window.findChild<EmojiPickerPanel*>();
            return panel && panel->isVisible();
        }, VelmorTest::patienceMs);
        // After a timeout the panel can be missing or present but hidden; both give null, so
        // callers need one check.
        return panel && panel->isVisible() ? panel : nullptr;
    }
};

// Returns the first child that satisfies match, or null if none does. Null children are skipped,
// so match can use its argument without testing it.
QAccessibleInterface* rowOf(QAccessibleInterface* list, const std::function<bool(QAccessibleInterface*)>& match)
{
    for (int i = 0; i < list->childCount(); ++i)
        if (QAccessibleInterface* row = list->child(i); row && match(row))
            return row;
    return nullptr;
}

// Finds a visible top-level window of the given type, derived types included, so
// openDialog<QDialog>() accepts whatever dialog is up. Null means none is open. The pointer is
// borrowed: closing a dialog may delete it, which is why callers ask again and don't keep it.
template <typename Dialog>
Dialog* openDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// The class has no fields. Rigs, spies and pages are locals of their test, so windows and server
// data go away when the test returns, even when a failed check returns early.
class TstWorkspaceAccessibility : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. The sink drops its text, which keeps network
    // logging out of the test output for the whole run.
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    // The sign-in and sign-up forms name every control; the theme buttons are radio buttons.
    void signInScreenNamesItsControls()
    {
        // Declared before the page, which holds a pointer to rig.auth: locals are destroyed in
        // reverse order, so the page goes first.
        WorkspaceRig rig{QStringLiteral("maya"), {}, false};
        // Awaited so that the page is built over a signed-out session and not over a sign-out
        // still in progress.
        awaitTask(rig.auth.signOut());
        LoginPreviewPage page{&rig.auth};
        // The system theme is set before the page is shown; the radio button checks below expect
        // it as the starting choice.
        page.setValues(AppThemeMode::system, AppLocale{}, AppSettings{}, false);
        page.resize(1440, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The walk takes no root argument, so a window left open by an earlier step would be
        // searched as well.
        QStringList unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("sign-in: ") + unnamed.join(QStringLiteral("\n"))));
        QAccessibleInterface* system = find(QAccessible::RadioButton, AppTranslations::text(QStringLiteral("system_mode")));
        QVERIFY(system && system->state().checked);
        QAccessibleInterface* dark = find(QAccessible::RadioButton, AppTranslations::text(QStringLiteral("dark_mode")));
        QVERIFY(dark && !dark->state().checked);
        // The spy has to exist before the press, or the signal would be missed. The page asks for
        // the theme through this signal, so the request and its argument are what get checked.
        QSignalSpy theme(&page, &LoginPreviewPage::themeModeChangeRequested);
        QVERIFY(act(dark));
        QTRY_COMPARE(theme.count(), 1);
        QCOMPARE(theme.first().first().value<AppThemeMode>(), AppThemeMode::dark);

        QVERIFY(act(find(QAccessible::Button, AppTranslations::text(QStringLiteral("sign_up")))));
        // Sign-up replaces sign-in on the same page. Its "continue" button is the sign that the
        // switch has happened; walking sooner would check the first form again.
        QTRY_VERIFY(find(QAccessible::Button, AppTranslations::text(QStringLiteral("continue_action"))));
        unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("sign-up: ") + unnamed.join(QStringLiteral("\n"))));
    }

    // Every section, settings page and picker tab of the demo workspace: nothing a screen
    // reader can focus or press is left without a name.
    void everyScreenNamesItsControls()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        // Without an open conversation the walk below would cover an empty message area and pass
        // with little checked.
        QVERIFY(rig.fields().activeConversationId.has_value());
        QStringList unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("chats: ") + unnamed.join(QStringLiteral("\n"))));

        EmojiPickerPanel* picker = rig.openPicker();
        QVERIFY(picker);
        for (const QString& tab : {QStringLiteral("Emoji"), QStringLiteral("Stickers"), QStringLiteral("GIFs")}) {
            QVERIFY2(act(find(QAccessible::PageTab, tab)), qPrintable(tab));
            // The tab's checked state shows that the picker has changed page, so the walk that
            // follows sees this tab's content. The tab is looked up again on each poll.
            QTRY_VERIFY(find(QAccessible::PageTab, tab)->state().checked);
            unnamed = unnamedControls();
            QVERIFY2(unnamed.isEmpty(), qPrintable(tab + QStringLiteral(": ") + unnamed.join(QStringLiteral("\n"))));
        }

        // Chats was covered above, as the section shown at the start. Settings comes last because
        // it has pages of its own to go through.
        for (WorkspaceSection section : {WorkspaceSection::calls, WorkspaceSection::contacts, WorkspaceSection::helpSupport}) {
            QVERIFY(rig.openSection(section));
            // A short extra wait for content that appears after the section has settled.
            QTest::qWait(100);
            unnamed = unnamedControls();
            QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("section %1: ").arg(int(section))
                                                   + unnamed.join(QStringLiteral("\n"))));
        }
        // A drop-down is named by what it chooses, not by its entry.
        QTRY_VERIFY(find(QAccessible::ComboBox, QStringLiteral("Ticket status")));
        // The support centre's new-ticket dialog, and the connected accounts.
        QVERIFY(act(find(QAccessible::Button, AppTranslations::text(QStringLiteral("new_ticket")))));
        // openDialog() gives null until the dialog is visible, so the walk that follows includes
        // it.
        QTRY_VERIFY(openDialog<SupportNewTicketDialog>());
        unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("new ticket: ") + unnamed.join(QStringLiteral("\n"))));
        // The button comes from the dialog itself, so another control called "Cancel" elsewhere
        // can't be pressed by mistake.
        QVERIFY(act(QAccessible::queryAccessibleInterface(openDialog<SupportNewTicketDialog>()->cancelButton())));
        QTRY_VERIFY(!openDialog<SupportNewTicketDialog>());
        // The sidebar's own signal is emitted directly: this step is about the dialog's names, not
        // about the control that opens it.
        Q_EMIT rig.shell().sidebar()->accountsRequested();
        // The accessor can be null until the dialog has been made, hence the test before
        // isVisible().
        QTRY_VERIFY(rig.page->accountsDialog() && rig.page->accountsDialog()->isVisible());
        QTest::qWait(200);
        unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("accounts: ") + unnamed.join(QStringLiteral("\n"))));
        // Closed before the settings are opened, or its controls would be counted in the walks of
        // the settings pages.
        rig.page->accountsDialog()->close();

        QVERIFY(rig.openSection(WorkspaceSection::settings));
        AudioSettingsPage* settings = rig.shell().settingsPage();
        // Pages are addressed by number, so this covers Section values 0 to 4. A sixth page needs
        // a higher bound, and a gap in the enum would break the cast.
        for (int i = 0; i < 5; ++i) {
            const auto section = AudioSettingsPage::Section(i);
            QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(settings->tile(section));
            // The tiles choose one page out of several, so they are exposed as radio buttons and
            // their checked state tells which page is open.
            QCOMPARE(tile->role(), QAccessible::RadioButton);
            QVERIFY(act(tile));
            QTRY_COMPARE(settings->currentSection(), section);
            QVERIFY(tile->state().checked);
            unnamed = unnamedControls();
            QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("settings %1: ").arg(i) + unnamed.join(QStringLiteral("\n"))));
        }
        // The loop above ended with Section(4) open, so the device boxes are looked for on that
        // page; reordering the pages would affect this. The plain char string serves both as
        // translation key and as the message of a failed check.
        for (const char* device : {"call_microphone", "call_speaker_output", "call_camera"})
            QVERIFY2(find(QAccessible::ComboBox, AppTranslations::text(QString::fromLatin1(device))), device);
    }

    // A screen reader's press on a row, a chip, a tab and a "see all" does what a click does.
    void rowsChipsTabsAndSeeAllWorkFromTheirActions()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        ConversationListPanel* panel = rig.shell().conversationList();

        // The row: another conversation (one with files) opens, and its row is the selected one.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(panel->listView());
        QCOMPARE(list->role(), QAccessible::List);
        const QString target = rig.fields().activeConversationId == QStringLiteral("104") ? QStringLiteral("111")
                                                                                          : QStringLiteral("104");
        // The target is picked to differ from the conversation already open, since pressing the
        // open one would change nothing. With "104" open it is "111"; with anything else open it
        // is "104".
        ConversationListModel* model = panel->model();
        QVERIFY(model);
        // The model's keys for conversations are "c:" followed by the id, such as "c:104". A
        // negative row means the key isn't listed, and the check below stops there.
        const int targetRow = model->rowOfKey(QStringLiteral("c:") + target);
        QVERIFY(targetRow >= 0);
        QAccessibleInterface* other = list->child(targetRow);
        QVERIFY(other && other->state().selectable);
        // Checked before the press, so that the selected state found afterwards can be put down to
        // the press.
        QVERIFY(!other->state().selected);
        QVERIFY(!other->text(QAccessible::Name).isEmpty());
        // Row numbers of the model and child numbers of the accessible list must agree in both
        // directions: child() was given the model's row, and indexOfChild() has to give it back.
        QCOMPARE(list->indexOfChild(other), targetRow);
        QCOMPARE(other->actionInterface()->actionNames().first(), QAccessibleActionInterface::pressAction());
        QVERIFY(act(other));
        QTRY_COMPARE(rig.fields().activeConversationId, std::optional<QString>(target));
        QVERIFY(rig.settle());
        // The interface obtained before the press is kept on purpose. A screen reader holds on to
        // such an object, so it has to survive the list's update; validity is tested before its
        // state is read.
        QVERIFY(other->isValid());
        QVERIFY(other->state().selected);
        // rowOf() returns the first match, so a row above the target that had stayed selected
        // would be returned in its place and fail the comparison.
        QCOMPARE(rowOf(list, [](QAccessibleInterface* row) { return row->state().selected; }), other);

        // The filter chip: a radio button whose press chooses it.
        const QList<QAbstractButton*> chips = panel->filterBar()->findChildren<QAbstractButton*>();
        // Chips are taken by position, and the position is the filter's index: pressing at(1) must
        // give threadFilterIndex 1, and at(0) must bring back 0.
        QAccessibleInterface* unread = QAccessible::queryAccessibleInterface(chips.at(1));
        QCOMPARE(unread->role(), QAccessible::RadioButton);
        QVERIFY(!unread->state().checked);
        // Radio buttons are toggled by some readers and pressed by others. This chip is toggled
        // and the one below is pressed, so both ways are covered.
        QVERIFY(act(unread, QAccessibleActionInterface::toggleAction()));
        QTRY_COMPARE(rig.fields().threadFilterIndex, 1);
        QTRY_VERIFY(unread->state().checked);
        // Goes back to the first filter so that the steps below don't run against a filtered list.
        QVERIFY(act(QAccessible::queryAccessibleInterface(chips.at(0))));
        QTRY_COMPARE(rig.fields().threadFilterIndex, 0);
        QVERIFY(rig.settle());

        // The picker's tabs, an emoji and a sticker.
        EmojiPickerPanel* picker = rig.openPicker();
        QVERIFY(picker);
        // Both spies are set up before the tabs are changed, so a signal sent merely by changing
        // tab would spoil the counts of one below.
        QSignalSpy emoji(picker, &EmojiPickerPanel::emojiSelected);
        QSignalSpy sticker(picker, &EmojiPickerPanel::stickerSelected);
        QVERIFY(act(find(QAccessible::PageTab, QStringLiteral("Emoji"))));
        // The picker's categories have the same role as its main tabs, so this one is told apart
        // by its name.
        QAccessibleInterface* smileys = find(QAccessible::PageTab, QStringLiteral("Smileys & people"));
        QVERIFY(act(smileys));
        QTRY_VERIFY(smileys->state().checked);
        QAccessibleInterface* emojiGrid = QAccessible::queryAccessibleInterface(picker->emojiGrid());
        // The grid may be filled after the tab reports itself checked, so the first child is
        // fetched once there is one.
        QTRY_VERIFY(emojiGrid->childCount() > 0);
        QAccessibleInterface* firstEmoji = emojiGrid->child(0);
        QVERIFY(!firstEmoji->text(QAccessible::Name).isEmpty());
        QVERIFY(act(firstEmoji));
        // Compared without waiting: the signal has to be sent before act() returns.
        QCOMPARE(emoji.count(), 1);

        QAccessibleInterface* stickersTab = find(QAccessible::PageTab, QStringLiteral("Stickers"));
        QVERIFY(act(stickersTab));
        QTRY_VERIFY(picker->stickerGrid()->isVisible());
        QVERIFY(stickersTab->state().checked);
        // The main tabs exclude each other, so choosing Stickers must also have cleared Emoji.
        QVERIFY(!find(QAccessible::PageTab, QStringLiteral("Emoji"))->state().checked);
        QAccessibleInterface* stickerGrid = QAccessible::queryAccessibleInterface(picker->stickerGrid());
        QTRY_VERIFY(stickerGrid->childCount() > 0);
        QAccessibleInterface* firstSticker = stickerGrid->child(0);
        // Child 0 of the accessible grid is item 0 of the list widget, and its name is the item's
        // tool tip.
        QCOMPARE(firstSticker->text(QAccessible::Name), picker->stickerGrid()->item(0)->toolTip());
        // Guards the comparison above, which would also hold if the tool tip were the same general
        // word for every sticker.
        QVERIFY(firstSticker->text(QAccessible::Name) != QStringLiteral("Sticker"));
        QVERIFY(act(firstSticker));
        QCOMPARE(sticker.count(), 1);

        // "See all" of the files opens the browser of the contact's files.
        ContactInfoPanel* contact = rig.shell().contactInfoPanel();
        QTRY_VERIFY(contact->isVisible());
        QTRY_VERIFY(contact->section(SharedContentCategory::files)
                    && contact->section(SharedContentCategory::files)->isSeeAllActive());
        // The shared content arrives after the conversation opens; the press waits for the panel
        // to show it.
        for (int builds = -1; builds != contact->buildCount();) {
            // Repeats until 300 ms pass without a rebuild. Starting from -1 forces a first pass.
            // If the count is 3 on that pass and 4 after the wait, the loop runs again; once it is
            // still 4 after a wait, it ends.
            builds = contact->buildCount();
            QTest::qWait(300);
        }
        // Asked for after the rebuilds have stopped, since a button taken earlier could belong to
        // a section that has been replaced.
        PanelSection* files = contact->section(SharedContentCategory::files);
        QVERIFY(files && files->seeAllButton());
        QAccessibleInterface* seeAll = QAccessible::queryAccessibleInterface(files->seeAllButton());
        QVERIFY(AccessibilityWalk::isShown(seeAll));
        QCOMPARE(seeAll->role(), QAccessible::Button);
        QVERIFY(!seeAll->text(QAccessible::Name).isEmpty());
        // A "see all" with nothing behind it is announced as unavailable.
        for (SharedContentCategory category : {SharedContentCategory::media, SharedContentCategory::links}) {
            PanelSection* section = contact->section(category);
            QVERIFY(section && section->seeAllButton());
            // Compares both directions: disabled when there is nothing to see, enabled when there
            // is. The check therefore holds whether or not this contact has media or links.
            QCOMPARE(QAccessible::queryAccessibleInterface(section->seeAllButton())->state().disabled,
                     !section->isSeeAllActive());
        }
        QVERIFY(act(seeAll));
        // This dialog is searched for below the window by its type, and the poll goes on until it
        // exists and is visible.
        QTRY_VERIFY(rig.window.findChild<SharedContentDialog*>() && rig.window.findChild<SharedContentDialog*>()->isVisible());
        const QStringList unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("files: ") + unnamed.join(QStringLiteral("\n"))));
        // Closed so that it doesn't cover the sidebar, whose menu is used next.
        rig.window.findChild<SharedContentDialog*>()->reject();

        // The profile menu's do-not-disturb switch: its item carries the state and toggles it.
        SidebarProfileTile* profile = rig.shell().sidebar()->profileTile();
        // Watches the tile's own signal, which is where a toggle of the menu item is expected to
        // come out.
        QSignalSpy doNotDisturb(profile, &SidebarProfileTile::doNotDisturbChanged);
        QVERIFY(act(QAccessible::queryAccessibleInterface(profile->menuButton())));
        QMenu* appMenu = nullptr;
        // The assignment sits inside the polled condition, so appMenu is refreshed on each try and
        // ends up pointing at the visible menu.
        QTRY_VERIFY((appMenu = profile->findChild<QMenu*>()) && appMenu->isVisible());
        QAccessibleInterface* menuTree = QAccessible::queryAccessibleInterface(appMenu);
        QAccessibleInterface* mute = nullptr;
        // Menu entries are recognised by their translated name. If none matches, mute stays null
        // and the check below reports it.
        for (int i = 0; i < menuTree->childCount(); ++i)
            if (menuTree->child(i)->text(QAccessible::Name) == AppTranslations::text(QStringLiteral("do_not_disturb")))
                mute = menuTree->child(i);
        QVERIFY(mute);
        QVERIFY(mute->state().checkable);
        QCOMPARE(mute->state().checked, rig.fields().doNotDisturb);
        // Saved before the press, because the press changes the field. A starting value of false
        // must yield a signal carrying true, and the other way round.
        const bool before = rig.fields().doNotDisturb;
        QVERIFY(act(mute));
        QTRY_COMPARE(doNotDisturb.count(), 1);
        QCOMPARE(doNotDisturb.first().first().toBool(), !before);

        // A language chip: its press asks for that language.
        QVERIFY(rig.openSection(WorkspaceSection::settings));
        AudioSettingsPage* settings = rig.shell().settingsPage();
        QVERIFY(act(QAccessible::queryAccessibleInterface(settings->tile(AudioSettingsPage::Section::language))));
        QTRY_COMPARE(settings->currentSection(), AudioSettingsPage::Section::language);
        // The spy is on the page and not on the chip, so the request has to travel from the chip
        // through the settings to the workspace's outer edge.
        QSignalSpy locale(rig.page, &MessengerWorkspacePage::localeChangeRequested);
        LanguageChip* chosen = nullptr;
        // Takes a visible chip whose language is not the current one, as choosing the current
        // language again would be no change. With several candidates the last is used.
        for (LanguageChip* chip : settings->findChildren<LanguageChip*>())
            if (!chip->isSelected() && chip->isVisible())
                chosen = chip;
        QVERIFY(chosen);
        QAccessibleInterface* chip = QAccessible::queryAccessibleInterface(chosen);
        QCOMPARE(chip->role(), QAccessible::RadioButton);
        QVERIFY(act(chip, QAccessibleActionInterface::toggleAction()));
        QTRY_COMPARE(locale.count(), 1);
    }

    // A message opens its menu, whose reactions are radio buttons; a past call offers its
    // call-back buttons as actions; a ticket opens; the inert recent-call cards offer nothing.
    void otherRowsDoWhatTheirClicksDo()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        MessageListView* messages = rig.shell().conversationPage()->messageList();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(messages);
        QVERIFY(list->childCount() > 0);
        // A photo opens in the viewer from its row.
        QAccessibleInterface* photo = rowOf(list, [](QAccessibleInterface* row) {
            // Photo rows are recognised by the action they offer. "Open photo" is the action's
            // fixed key, not its translated wording.
            return row->actionInterface()->actionNames().contains(QStringLiteral("Open photo"));
        });
        QVERIFY(photo);
        QSignalSpy opened(messages, &MessageListView::imageActivated);
        QVERIFY(act(photo, QStringLiteral("Open photo")));
        // Counted without waiting, so the signal must come during the action itself.
        QCOMPARE(opened.count(), 1);
        QVERIFY(opened.first().first().toString().startsWith(QStringLiteral("http")));
        QTest::qWait(100);
        QStringList unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("photo: ") + unnamed.join(QStringLiteral("\n"))));
        // Closes up to two dialogs, one a pass, asking afresh which is open. The 50 ms let the
        // closing take effect, and the limit keeps a dialog that won't close from looping here for
        // good.
        for (int i = 0; i < 2 && openDialog<QDialog>(); ++i) {
            openDialog<QDialog>()->reject();
            QTest::qWait(50);
        }
        QSignalSpy menu(messages, &MessageListView::messageMenuRequested);
        // The keyboard is elsewhere when a reader opens a row's menu; the menu hands it back to
        // that row, not to wherever it was.
        rig.shell().findChild<QWidget*>(QStringLiteral("sidebarItem0"))->setFocus(Qt::OtherFocusReason);
        // Messages run from oldest to newest, so the last child is the newest one.
        QAccessibleInterface* newest = list->child(list->childCount() - 1);
        // The name is kept as text because it is compared again after a reaction has been added,
        // which may change it.
        const QString newestName = newest->text(QAccessible::Name);
        QVERIFY(act(newest, QAccessibleActionInterface::showMenuAction()));
        QCOMPARE(menu.count(), 1);
        QTRY_VERIFY(rig.window.findChild<MessageMenuOverlay*>() && rig.window.findChild<MessageMenuOverlay*>()->isVisible());
        unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("message menu: ") + unnamed.join(QStringLiteral("\n"))));
        MessageMenuOverlay* overlay = rig.window.findChild<MessageMenuOverlay*>();
        // The filter chips in the conversation list are radio buttons too, so a match must lie
        // inside the overlay. It must also be unchecked, so that toggling adds a reaction. Nodes
        // that have no widget behind them fail the cast and are passed over.
        QAccessibleInterface* reaction = find([overlay](QAccessibleInterface* node) {
            auto* widget = qobject_cast<QWidget*>(node->object());
            return node->role() == QAccessible::RadioButton && !node->state().checked && widget
                && overlay->isAncestorOf(widget);
        });
        QVERIFY(reaction);
        QVERIFY(act(reaction, QAccessibleActionInterface::toggleAction()));
        // Choosing a reaction dismisses the menu. The overlay may be deleted or merely hidden;
        // both count as gone.
        QTRY_VERIFY(!rig.window.findChild<MessageMenuOverlay*>() || !rig.window.findChild<MessageMenuOverlay*>()->isVisible());
        QVERIFY(rig.settle());
        // QCOMPARE needs both sides to have the same type, hence the cast to QWidget*.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(messages));
        // Compares the first two comma-separated parts of the name: for "a, b, c" that is "a, b".
        // What follows the second comma may differ now that the message has a reaction.
        QCOMPARE(list->child(list->childCount() - 1)->text(QAccessible::Name).section(u',', 0, 1),
                 newestName.section(u',', 0, 1));
        // Focus on the list is not enough: its current row must be the one whose menu was opened,
        // as that is where the next key acts.
        QVERIFY(list->child(list->childCount() - 1)->state().focused);

        QVERIFY(rig.openSection(WorkspaceSection::calls));
        CallsPage* calls = rig.shell().callsPage();
        QAccessibleInterface* history = find(QAccessible::List, AppTranslations::text(QStringLiteral("calls")));
        QVERIFY(history && history->childCount() > 0);
        QAccessibleInterface* call = history->child(0);
        const QStringList actions = call->actionInterface()->actionNames();
        // A past call can be returned by voice or by video, so its row has no plain press that
        // would choose one of them unasked.
        QVERIFY(!actions.contains(QAccessibleActionInterface::pressAction()));
        QSignalSpy audio(calls, &CallsPage::audioCallRequested);
        QSignalSpy video(calls, &CallsPage::videoCallRequested);
        // The action is asked for by its translated name. One video request and no audio request
        // shows that the two are not mixed up.
        QVERIFY(act(call, AppTranslations::text(QStringLiteral("video_call"))));
        QCOMPARE(video.count(), 1);
        QCOMPARE(audio.count(), 0);
        QVERIFY(!video.first().first().toString().isEmpty());
        // The recent-call list is optional here: find() may give null, and the cards are checked
        // when the list is present.
        if (QAccessibleInterface* recent = find(QAccessible::List, AppTranslations::text(QStringLiteral("recent_calls")))) {
            QVERIFY(recent->childCount() > 0);
            QVERIFY(!AccessibilityWalk::isPressable(recent->child(0)));
        }

        QVERIFY(rig.openSection(WorkspaceSection::helpSupport));
        SupportCenterPage* support = rig.shell().supportCenter();
        // At least two tickets are needed, because the second one is pressed below.
        QTRY_VERIFY(support->state()->tickets().size() > 1);
        QListView* tickets = support->findChild<QListView*>(QStringLiteral("supportTicketList"));
        QVERIFY(tickets);
        QAccessibleInterface* ticketList = QAccessible::queryAccessibleInterface(tickets);
        // Child 1 of the list stands for tickets().at(1), the ticket whose id is compared
        // afterwards. It must start unselected for the press to show an effect.
        QAccessibleInterface* second = ticketList->child(1);
        QVERIFY(second && !second->state().selected);
        QVERIFY(act(second));
        QTRY_COMPARE(support->state()->selectedTicketId(), std::optional<qint64>(support->state()->tickets().at(1).id()));
        QTRY_VERIFY(second->state().selected);
    }

    // Text written through the field's accessible text interface, as dictation does, is what
    // Send sends; the field is then empty.
    void textWrittenThroughTheTreeIsSent_data()
    {
        // The number selects the way of writing in the test below and is also put into the text,
        // so the rows send different words, such as "Hello from the tree 2" for the replacement.
        QTest::addColumn<int>("how");
        QTest::newRow("value set") << 0;
        QTest::newRow("text inserted") << 1;
        QTest::newRow("text replaced") << 2;
    }
    void textWrittenThroughTheTreeIsSent()
    {
        QFETCH(int, how);
        PageRig rig;
        QVERIFY(rig.settle());
        auto* field = rig.shell().conversationPage()->findChild<QLineEdit*>(QStringLiteral("composerField"));
        QVERIFY(field && field->isEnabled());
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(field);
        // A field without the editable text interface can't be written to by dictation, and the
        // calls below would go through a null pointer.
        QVERIFY(node->editableTextInterface());
        const QString words = QStringLiteral("Hello from the tree %1").arg(how);
        if (how == 0) {
            node->setText(QAccessible::Value, words);
        } else if (how == 1) {
            node->editableTextInterface()->insertText(0, words);
        } else {
            node->editableTextInterface()->insertText(0, QStringLiteral("draft"));
            // "draft" has five characters and the end offset is exclusive, so 0 to 5 covers it
            // whole and nothing of it may remain in front of or behind the new words.
            node->editableTextInterface()->replaceText(0, 5, words);
        }
        QCOMPARE(field->text(), words);
        // Goes through the open conversation's messages at each call, so polling it sees a message
        // that arrives later. It needs a conversation to be open.
        const auto sent = [&] {
            for (const ChatMessage& m : rig.fields().activeConversation->messages())
                if (m.message() == words)
                    return true;
            return false;
        };
        // The draft is the workspace's once it has the text, as typing would make it.
        QTRY_COMPARE(rig.fields().composerText, words);
        QVERIFY(act(find(QAccessible::Button, AppTranslations::text(QStringLiteral("send")))));
        QTRY_VERIFY(sent());
        QTRY_VERIFY(field->text().isEmpty());
    }

    // A drop-down tells a reader what is chosen: the entry's words are the box's value and its
    // text, that entry is its list's selected child, and the list is named as the box.
    void dropDownsExposeTheirValue_data()
    {
        // The value says how to reach the drop-down. For the ticket status it is the widget's
        // object name as well, and is passed to findChild() as such.
        QTest::addColumn<QString>("box");
        QTest::newRow("report reason") << QStringLiteral("reason");
        QTest::newRow("ticket status") << QStringLiteral("ticketStatusControl");
        QTest::newRow("skin tone") << QStringLiteral("skin");
    }
    void dropDownsExposeTheirValue()
    {
        QFETCH(QString, box);
        PageRig rig;
        QVERIFY(rig.settle());
        QComboBox* combo = nullptr;
        if (box == QStringLiteral("reason")) {
            // Sends the contact panel's signal directly to bring up the report dialog, where the
            // drop-down is then found by type.
            Q_EMIT rig.shell().contactInfoPanel()->reportUserRequested();
            QDialog* report = nullptr;
            QTRY_VERIFY((report = rig.window.findChild<QDialog*>(QStringLiteral("reportUserDialog"))) && report->isVisible());
            QVERIFY((combo = report->findChild<QComboBox*>()));
        } else if (box == QStringLiteral("ticketStatusControl")) {
            QVERIFY(rig.openSection(WorkspaceSection::helpSupport));
            SupportCenterPage* support = rig.shell().supportCenter();
            // More than one entry is required because a different one is chosen later; the entries
            // may arrive after the section opens.
            QTRY_VERIFY((combo = support->findChild<QComboBox*>(box)) && combo->isVisible() && combo->count() > 1);
        } else {
            EmojiPickerPanel* picker = rig.openPicker();
            QVERIFY(picker);
            QTRY_VERIFY((combo = picker->findChild<QComboBox*>()) && combo->isVisible());
        }
        // Used three times: as shown, after a choice, and after the list was opened and closed.
        // QCOMPARE and QVERIFY return from the function they stand in, here the lambda, so a
        // failure is recorded and the test still goes on to its next step.
        const auto check = [&](const QString& when) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(combo);
            QCOMPARE(node->role(), QAccessible::ComboBox);
            const QString name = node->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(when));
            const QString value = node->text(QAccessible::Value);
            // The name says what the box is for and the value what is chosen. Equal texts would
            // mean that one of them is missing.
            QVERIFY2(!value.isEmpty() && value != name, qPrintable(when + QStringLiteral(": ") + value));
            QVERIFY2(node->textInterface(), qPrintable(when));
            // Read from 0 to the character count, the text interface must give the value in full
            // and nothing besides.
            QCOMPARE(node->textInterface()->text(0, node->textInterface()->characterCount()), value);
            // The box's first child is its list, which exists in the tree even while the pop-up is
            // closed.
            QAccessibleInterface* list = node->child(0);
            QVERIFY(list);
            QCOMPARE(list->text(QAccessible::Name), name);
            QStringList selected;
            QStringList focused;
            // Collects names instead of stopping at the first hit, so a second selected entry
            // makes the comparison with the one-item list fail.
            for (int i = 0; i < list->childCount(); ++i) {
                QAccessibleInterface* entry = list->child(i);
                if (entry && entry->state().selected)
                    selected << entry->text(QAccessible::Name);
                if (entry && entry->state().focused)
                    focused << entry->text(QAccessible::Name);
            }
            QCOMPARE(selected, QStringList{value});
            // A closed list has no keyboard in it: a reader told of a focused entry there would
            // say it as the member moves elsewhere.
            QCOMPARE(focused, QStringList{});
        };
        check(QStringLiteral("as shown"));
        // Another entry chosen: the value and the selected child follow.
        const int other = combo->currentIndex() == combo->count() - 1 ? 0 : combo->count() - 1;
        const QString before = QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Value);
        // The new index is the last entry, or the first if the last was already chosen. With three
        // entries, 0 or 1 becomes 2, and 2 becomes 0, so the index does change as long as there
        // are two or more.
        combo->setCurrentIndex(other);
        QVERIFY(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Value) != before);
        check(QStringLiteral("after a choice"));
        // An open list takes the keyboard and marks an entry as focused. Opening and closing it
        // checks that no such mark is left behind.
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        combo->hidePopup();
        QTRY_VERIFY(!combo->view()->isVisible());
        // Lets events left over from closing the pop-up run before the focus is examined.
        QTest::qWait(10);
        check(QStringLiteral("after the list was opened and closed"));
        // The report dialog is still open in one of the three rows and has to be closed. For the
        // others there may be nothing to reject.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
    }

    // From the conversation itself, a voice note plays and pauses by its row's action and by
    // its menu, and a photo opens from its menu.
    void voiceNotesPlayAndPhotosOpenFromTheConversation()
    {
        // Declared before the rig, so it is in place when the page is built and is destroyed after
        // the page.
        FakeMediaPlayers players;
        PageRig rig;
        QVERIFY(rig.settle());
        // The first conversation shown has a photo.
        const QString first = rig.fields().activeConversationId.value_or(QString());
        ConversationListPanel* panel = rig.shell().conversationList();
        QAccessibleInterface* threads = QAccessible::queryAccessibleInterface(panel->listView());
        // Conversation 102 of the demo data is the one with a voice note.
        QVERIFY(act(threads->child(panel->model()->rowOfKey(QStringLiteral("c:102")))));
        QTRY_COMPARE(rig.fields().activeConversationId, std::optional<QString>(QStringLiteral("102")));
        QVERIFY(rig.settle());
        MessageListView* messages = rig.shell().conversationPage()->messageList();
        // noteId ends as the last voice note of the conversation, while row below is the first to
        // offer playing. They mean the same message as long as this conversation holds a single
        // voice note.
        QString noteId;
        for (const ChatMessage& m : rig.fields().activeConversation->messages())
            if (m.hasVoiceNote())
                noteId = m.id();
        QVERIFY(!noteId.isEmpty());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(messages);
        QAccessibleInterface* row = nullptr;
        QTRY_VERIFY((row = rowOf(list, [](QAccessibleInterface* r) {
                         return r->actionInterface()->actionNames().contains(QStringLiteral("Play voice note"));
                     })));
        // The action has a fixed key for lookup and a translated name for the reader to say; this
        // checks the second.
        QCOMPARE(row->actionInterface()->localizedActionName(QStringLiteral("Play voice note")),
                 AppTranslations::text(QStringLiteral("play_voice_note")));
        // The row's action: the note opens, then plays; again, it pauses.
        QVERIFY(act(row, QStringLiteral("Play voice note")));
        FakeMediaPlayer* player = nullptr;
        // There may be no player until the note is first played, so it is polled for after the
        // press.
        QTRY_VERIFY((player = players.last()));
        // The test decides when the note has opened and gives it a length of four seconds. The
        // playback asked for by the press is expected after that, not before.
        player->finishOpening(std::chrono::milliseconds(4000));
        QTRY_COMPARE(player->plays, 1);
        QTRY_VERIFY(messages->isVoiceNotePlaying(noteId));
        // Renamed for what a press now does.
        QVERIFY(row->actionInterface()->actionNames().contains(AppTranslations::text(QStringLiteral("pause_voice_note"))));
        // The key from the first lookup still works while the note plays, but it now answers with
        // the words for pausing.
        QCOMPARE(row->actionInterface()->localizedActionName(QStringLiteral("Play voice note")),
                 AppTranslations::text(QStringLiteral("pause_voice_note")));
        QVERIFY(act(row, AppTranslations::text(QStringLiteral("pause_voice_note"))));
        QTRY_COMPARE(player->pauses, 1);
        QTRY_VERIFY(!messages->isVoiceNotePlaying(noteId));

        // Its menu, from the keyboard: Play, then (reopened) Pause.
        const auto menuEntry = [&](const QString& key) -> QAbstractButton* {
            // Opens the row's menu and returns the button whose accessible name is the translation
            // of key. A refused action, a menu that doesn't appear and a missing entry all give
            // null, so callers check the result.
            if (!act(row, QAccessibleActionInterface::showMenuAction()))
                return nullptr;
            MessageMenuOverlay* overlay = nullptr;
            if (!QTest::qWaitFor([&] { return (overlay = rig.window.findChild<MessageMenuOverlay*>()) && overlay->isVisible(); }, VelmorTest::patienceMs))
                return nullptr;
            for (QAbstractButton* b : overlay->findChildren<QAbstractButton*>())
                if (b->accessibleName() == AppTranslations::text(key))
                    return b;
            return nullptr;
        };
        QAbstractButton* play = menuEntry(QStringLiteral("play_voice_note"));
        QVERIFY(play);
        // Focus is set as by Tab and Return is sent, so this goes through key handling and not
        // through an accessibility action.
        play->setFocus(Qt::TabFocusReason);
        QTest::keyClick(play, Qt::Key_Return);
        // The player's counters add up over the test: the row's action made the first play, this
        // is the second. The pauses below are counted in the same way.
        QTRY_COMPARE(player->plays, 2);
        QTRY_VERIFY(messages->isVoiceNotePlaying(noteId));
        // The menu must be gone before it is opened again, or menuEntry() could find the old
        // overlay, which still offers Play.
        QTRY_VERIFY(!rig.window.findChild<MessageMenuOverlay*>() || !rig.window.findChild<MessageMenuOverlay*>()->isVisible());
        QAbstractButton* pause = menuEntry(QStringLiteral("pause_voice_note"));
        QVERIFY(pause);
        QVERIFY(act(QAccessible::queryAccessibleInterface(pause)));
        QTRY_COMPARE(player->pauses, 2);
        QTRY_VERIFY(!rig.window.findChild<MessageMenuOverlay*>() || !rig.window.findChild<MessageMenuOverlay*>()->isVisible());

        // A photo's menu offers to open it, as its row's action does.
        QVERIFY(act(threads->child(panel->model()->rowOfKey(QStringLiteral("c:") + first))));
        // Back in the conversation that was open at the start, whose id was saved in first because
        // it is known to hold a photo.
        QTRY_COMPARE(rig.fields().activeConversationId, std::optional<QString>(first));
        QVERIFY(rig.settle());
        const ChatMessage* photo = nullptr;
        for (const ChatMessage& m : rig.fields().activeConversation->messages())
            if (m.hasImage())
                photo = &m;
        QVERIFY(photo);
        // A copy does not depend on the conversation's list while the steps below run the event
        // loop.
        const ChatMessage shown = *photo;
        QSignalSpy opened(messages, &MessageListView::imageActivated);
        Q_EMIT rig.shell().conversationPage()->messageMenuRequested(shown, QRect(rig.window.mapToGlobal(QPoint(700, 500)), QSize(4, 4)));
        // The menu was asked for by signal, with a 4 by 4 rectangle at (700, 500) of the window as
        // its anchor. The position is in screen coordinates, so no row has to be found or scrolled
        // to.
        MessageMenuOverlay* overlay = nullptr;
        QTRY_VERIFY((overlay = rig.window.findChild<MessageMenuOverlay*>()) && overlay->isVisible());
        QAbstractButton* open = nullptr;
        for (QAbstractButton* b : overlay->findChildren<QAbstractButton*>())
            if (b->accessibleName() == AppTranslations::text(QStringLiteral("open_photo")))
                open = b;
        QVERIFY(open);
        open->setFocus(Qt::TabFocusReason);
        QTest::keyClick(open, Qt::Key_Return);
        QTRY_COMPARE(opened.count(), 1);
        // The image is optional and may have spaces around it; the viewer is expected to receive
        // the trimmed address.
        QCOMPARE(opened.first().first().toString(), shown.image().value_or(QString()).trimmed());
        for (int i = 0; i < 2 && openDialog<QDialog>(); ++i) {
            openDialog<QDialog>()->reject();
            QTest::qWait(50);
        }
    }

    // Buttons and labels say what the eye sees: each account's buttons name it, bare numbers
    // have words, no name is a glyph, a support reply's words are heard, the pop-ups are named
    // and only the focused button of "Delete message?" reports the focus.
    void buttonsAndLabelsSayWhatTheEyeSees()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        // Findings are gathered over the whole tour and reported together at the end, so one bad
        // name doesn't hide the rest. Steps that must succeed for the tour to go on still use
        // QVERIFY.
        QStringList faults;
        const QRegularExpression glyph(QStringLiteral("[\\x{1F300}-\\x{1FAFF}\\x{2600}-\\x{27BF}\\x{2300}-\\x{23FF}]"));
        // Matches a text made up of nothing but digits and plus signs: "12" and "99+" are bare, "3
        // unread" is not. An empty text doesn't match, as at least one character is required.
        const QRegularExpression bare(QStringLiteral("^[0-9+]+$"));
        // Checks the shown nodes of the open windows and notes where each fault was found. Nodes
        // that aren't shown are passed over before their names are read.
        const auto walk = [&](const QString& where) {
            for (QAccessibleInterface* top : AccessibilityWalk::windows())
                AccessibilityWalk::visit(top, [&](QAccessibleInterface* node) {
                    if (!AccessibilityWalk::isShown(node))
                        return false;
                    const QString name = node->text(QAccessible::Name);
                    const QString description = node->text(QAccessible::Description);
                    // An emoji cell or a reaction is named by its words; a message's own text, and a
                    // label showing a member's words (their about line), may hold glyphs.
                    const bool ownText = node->role() == QAccessible::ListItem || node->role() == QAccessible::Cell
                                         || node->role() == QAccessible::EditableText
                                         || node->role() == QAccessible::StaticText;
                    // The exemption covers glyphs alone; a bare number is reported below for text
                    // nodes too. The second test catches a name that says "GIF" twice on separate
                    // lines.
                    if (!ownText && (glyph.match(name).hasMatch() || name.contains(QStringLiteral("GIF\nGIF"))))
                        faults << where + QStringLiteral(": glyph in ") + AccessibilityWalk::describe(node);
                    if (bare.match(name.trimmed()).hasMatch() || bare.match(description.trimmed()).hasMatch())
                        faults << where + QStringLiteral(": bare number in ") + AccessibilityWalk::describe(node)
                                      + QStringLiteral(" / ") + description;
                    return true;
                });
        };
        walk(QStringLiteral("chats"));
        EmojiPickerPanel* picker = rig.openPicker();
        QVERIFY(picker);
        for (const QString& tab : {QStringLiteral("Emoji"), QStringLiteral("Stickers"), QStringLiteral("GIFs")}) {
            QVERIFY(act(find(QAccessible::PageTab, tab)));
            // Gives the tab's grid time to fill, so its cells are part of the walk.
            QTest::qWait(150);
            walk(QStringLiteral("picker ") + tab);
        }
        // The key goes to whichever widget has the focus, as it would for a user, to dismiss the
        // picker before the pop-ups are tried.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

        // The pop-ups.
        auto* more = rig.shell().conversationPage()->findChild<QWidget*>(QStringLiteral("conversationMoreActions"));
        QVERIFY(more);
        // The button was found as a plain QWidget, so its signal is invoked by name. The name
        // isn't checked when compiling; were it to change, the call would do nothing and the wait
        // for the menu would fail.
        QMetaObject::invokeMethod(more, "tapped");
        QMenu* header = nullptr;
        QTRY_VERIFY((header = rig.window.findChild<QMenu*>(QStringLiteral("conversationMoreMenu"))));
        QVERIFY(!QAccessible::queryAccessibleInterface(header)->text(QAccessible::Name).isEmpty());
        // An open pop-up menu takes the input, so it is closed before the next step.
        header->close();
        // This menu exists before it is opened, so its name can be read without showing it.
        auto* contactMore = rig.shell().contactInfoPanel()->findChild<QMenu*>(QStringLiteral("contactMoreMenu"));
        QVERIFY(contactMore);
        QVERIFY(!QAccessible::queryAccessibleInterface(contactMore)->text(QAccessible::Name).isEmpty());

        // "Delete message?": the keyboard on its buttons, nothing else reporting it.
        ChatMessage own;
        // Ends with the last message in the list that the viewer wrote, one they may be asked
        // about deleting.
        for (const ChatMessage& m : rig.fields().activeConversation->messages())
            if (m.userId() == rig.page->state()->viewerUserId())
                own = m;
        Q_EMIT rig.shell().conversationPage()->deleteMessageRequested(own);
        QDialog* confirm = nullptr;
        QTRY_VERIFY((confirm = openDialog<QDialog>()) && confirm->isVisible());
        // Keyboard focus belongs to the active window, so the dialog is made active before the
        // focus is looked for inside it.
        QApplication::setActiveWindow(confirm);
        QTRY_VERIFY(QApplication::focusWidget() && confirm->isAncestorOf(QApplication::focusWidget()));
        for (QAbstractButton* b : confirm->findChildren<QAbstractButton*>()) {
            // Puts the focus on the dialog's buttons in turn. strayFocus() then lists nodes that
            // report the focus although the keyboard isn't on them.
            b->setFocus(Qt::TabFocusReason);
            for (const QString& stray : AccessibilityWalk::strayFocus())
                faults << QStringLiteral("delete message: focus on ") + b->text() + QStringLiteral(" and on ") + stray;
        }
        faults << unnamedControls();
        confirm->reject();
        // Waits until no dialog is left, so that the accounts step starts from the bare workspace.
        QTRY_VERIFY(!openDialog<QDialog>());

        // The accounts: each button names its account.
        Q_EMIT rig.shell().sidebar()->accountsRequested();
        QTRY_VERIFY(rig.page->accountsDialog() && rig.page->accountsDialog()->isVisible());
        // The tiles may come after the dialog is shown. At least one is needed, or the loop below
        // would run zero times and check nothing.
        QTRY_VERIFY(rig.page->accountsDialog()->findChild<QWidget*>(QStringLiteral("connectedAccountTile")));
        for (QWidget* tile : rig.page->accountsDialog()->findChildren<QWidget*>(QStringLiteral("connectedAccountTile"))) {
            auto* title = tile->findChild<ElidedLabel*>(QStringLiteral("accountTitle"));
            QVERIFY(title);
            // The label may show a shortened title, so the full text is what the buttons' names
            // are compared with.
            const QString account = title->fullText();
            // A tile need not have both buttons; one that isn't found is skipped.
            for (const QString& button : {QStringLiteral("switchAccount"), QStringLiteral("removeAccount")})
                if (auto* b = tile->findChild<QAbstractButton*>(button); b && !b->accessibleName().contains(account))
                    faults << QStringLiteral("accounts: ") + b->accessibleName() + QStringLiteral(" names not ") + account;
        }
        walk(QStringLiteral("accounts"));
        rig.page->accountsDialog()->reject();

        // The support centre: its count in words, each reply's words heard.
        QVERIFY(rig.openSection(WorkspaceSection::helpSupport));
        SupportCenterPage* support = rig.shell().supportCenter();
        QTRY_VERIFY(support->state()->details());
        // The open ticket's replies are on screen before they are listened to.
        const auto bubbles = [support] { return support->findChildren<SupportReplyBubble*>(); };
        // The bubbles on screen must match the ticket's replies in number, which shows that the
        // page has caught up with the loaded details.
        QTRY_COMPARE(bubbles().size(), support->state()->details()->replies().size());
        walk(QStringLiteral("support"));
        // One reply with a description is enough. A ticket without replies isn't counted as a
        // fault.
        bool heard = false;
        for (SupportReplyBubble* reply : bubbles())
            if (!reply->accessibleDescription().isEmpty())
                heard = true;
        if (!heard && !bubbles().isEmpty())
            faults << QStringLiteral("support: no reply's words are heard");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A text story's text is the viewer's text; the viewer and the composer name their controls.
    void storiesAreReadable()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        const QString viewer = rig.page->state()->viewerUserId();
        // Someone's story of a captioned picture followed by a text.
        std::optional<StoryGroup> chosen;
        for (const StoryGroup& group : rig.fields().storyGroups) {
            const QList<StoryItem>& items = group.items();
            // The first group that fits is kept. The size is tested before at(1) is read, since
            // at() must not go past the end; that order of the conditions has to stay.
            if (!chosen && !group.isMine(viewer) && items.size() > 1 && !items.at(0).mediaUrl().isEmpty()
                && !items.at(0).isVideo() && !items.at(0).text().isEmpty() && items.at(1).mediaUrl().isEmpty())
                chosen = group;
        }
        QVERIFY(chosen);
        // A story's tile is a button named after the person whose story it is.
        QAccessibleInterface* tile = find(QAccessible::Button, chosen->displayName());
        QVERIFY2(tile, qPrintable(chosen->displayName()));
        QVERIFY(act(tile));
        QTRY_VERIFY(openDialog<StoryViewerDialog>());
        QTRY_VERIFY(find(QAccessible::StaticText, chosen->items().at(0).text()));
        // The picture gets a text node of its own, next to the one for its caption.
        QVERIFY(find(QAccessible::StaticText, QStringLiteral("Photo story")));
        QVERIFY(act(find(QAccessible::Button, QStringLiteral("Next"))));
        // The second item has no media, so its text is the whole story and has to appear as
        // readable text.
        QTRY_VERIFY(find(QAccessible::StaticText, chosen->items().at(1).text()));
        QStringList unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("story: ") + unnamed.join(QStringLiteral("\n"))));
        QVERIFY(act(find(QAccessible::Button, QStringLiteral("Close story"))));
        QTRY_VERIFY(!openDialog<StoryViewerDialog>());

        // The owner's activity: its tabs are page tabs chosen by their action.
        QVERIFY(act(find(QAccessible::Button, AppTranslations::text(QStringLiteral("my_story")))));
        QTRY_VERIFY(openDialog<StoryViewerDialog>());
        QVERIFY(act(find(QAccessible::Button, QStringLiteral("Activity"))));
        QAccessibleInterface* reactionsTab = nullptr;
        // Matched by the start of its name, as something may follow the word "Reactions", such as
        // a count.
        QTRY_VERIFY((reactionsTab = find([](QAccessibleInterface* node) {
            return node->role() == QAccessible::PageTab && node->text(QAccessible::Name).startsWith(QStringLiteral("Reactions"));
        })));
        // Another tab must be open at first, or the press would have nothing to change.
        QVERIFY(!reactionsTab->state().checked);
        QVERIFY(act(reactionsTab));
        QTRY_VERIFY(reactionsTab->state().checked);
        unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("activity: ") + unnamed.join(QStringLiteral("\n"))));
        // The activity, then the viewer.
        for (int i = 0; i < 2 && openDialog<QDialog>(); ++i) {
            openDialog<QDialog>()->reject();
            QTest::qWait(50);
        }
        // Both layers must be gone, since the next button belongs to the page beneath them.
        QTRY_VERIFY(!openDialog<StoryViewerDialog>());

        QVERIFY(act(find(QAccessible::Button, AppTranslations::text(QStringLiteral("add_story")))));
        QTRY_VERIFY(openDialog<StoryComposerDialog>());
        unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("composer: ") + unnamed.join(QStringLiteral("\n"))));
        QVERIFY(act(QAccessible::queryAccessibleInterface(openDialog<StoryComposerDialog>()->cancelButton())));
        QTRY_VERIFY(!openDialog<StoryComposerDialog>());
    }

    // The call screen is one named element over the window, holding who, the phase and the
    // controls; its answer works from the tree.
    // Pressing a conversation through the tree puts the keyboard on its row, as a click does:
    // the row a reader hears is where the next key acts.
    void pressedConversationTakesTheKeyboard()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        // A widget has keyboard focus only in the active window, so hasFocus() below depends on
        // this.
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        QWidget* chats = rig.shell().sidebar()->itemButtons().at(int(WorkspaceSection::chats));
        // The keyboard starts on the sidebar, well away from the list, so finding it on the list
        // later is the work of the press.
        chats->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(chats->hasFocus());
        ConversationListPanel* panel = rig.shell().conversationList();
        QAccessibleInterface* threads = QAccessible::queryAccessibleInterface(panel->listView());
        QAccessibleInterface* row = threads->child(panel->model()->rowOfKey(QStringLiteral("c:102")));
        QVERIFY(act(row));
        QTRY_COMPARE(rig.fields().activeConversationId, std::optional<QString>(QStringLiteral("102")));
        QVERIFY(rig.settle());
        QTRY_VERIFY(panel->listView()->hasFocus());
        // The tree has to agree with the widgets: the pressed row reports the focus and the
        // sidebar button has stopped doing so.
        QVERIFY(row->state().focused);
        QVERIFY(!QAccessible::queryAccessibleInterface(chats)->state().focused);
    }

    // A call's phases are said in passing as they come, each once: the ring, then what follows
    // the answer, never the running time.
    void callPhasesAreSpoken()
    {
        CallScreenRig rig;
        const ChatCallSessionSeed seed = rig.ringIncoming(false);
        QVERIFY(!seed.callId().isEmpty());
        // Created before the call screen opens, or the ring could be announced with nobody
        // listening.
        AnnouncementListener listener;
        CallSessionPage* page = &rig.open(seed);
        // value(0) gives an empty string while nothing has been said, so polling doesn't read past
        // the end of the list.
        QTRY_COMPARE(listener.said().value(0), AppTranslations::text(QStringLiteral("incoming_audio_call")));
        QAccessibleInterface* answer = nullptr;
        // Keeps the first button whose name contains "Answer" in upper or lower case. Returning
        // true carries the walk on through the rest of the tree.
        AccessibilityWalk::visit(QAccessible::queryAccessibleInterface(page), [&](QAccessibleInterface* node) {
            if (node->role() == QAccessible::Button && !answer
                && node->text(QAccessible::Name).contains(QStringLiteral("Answer"), Qt::CaseInsensitive))
                answer = node;
            return true;
        });
        QVERIFY(act(answer));
        // The first entry is the ring, so a second shows that something was said in response to
        // the answer.
        QTRY_VERIFY(listener.said().size() >= 2);
        const QString connected = AppTranslations::text(QStringLiteral("call_connected"));
        // Plays the other side of the call: the server reports it answered, and then the engine,
        // if one comes up, reports that it has joined.
        rig.server->setCallStatus(seed.callId(), QStringLiteral("answered"));
        if (rig.waitForEngine())
            rig.engine()->fireJoinChannelSuccess();
        const auto ticks = rig.view().props().callDuration;
        // Leaves the call running until its duration has grown by more than two seconds, or for
        // three seconds at most. The result isn't used, because the checks below hold for a call
        // that didn't connect as well.
        QTest::qWaitFor([&] { return rig.view().props().callDuration > ticks + std::chrono::seconds(2); }, 3000);
        // Starts at 1 because entries are compared with the one before: saying the same words
        // twice in a row fails.
        for (qsizetype i = 1; i < listener.said().size(); ++i)
            QVERIFY2(listener.said().at(i) != listener.said().at(i - 1), qPrintable(listener.said().join(u'|')));
        // At most once, so zero is accepted for a call that doesn't reach this phase. The message
        // lists everything said, in order.
        QVERIFY2(listener.said().count(connected) <= 1, qPrintable(listener.said().join(u'|')));
    }

    void callScreenIsOneNamedElement()
    {
        CallScreenRig rig;
        const ChatCallSessionSeed seed = rig.ringIncoming(false);
        QVERIFY(!seed.callId().isEmpty());
        CallSessionPage* page = &rig.open(seed);
        QWidget& window = rig.window;

        // The interface of the page is kept across the answer, so the change of phase is read from
        // the same element a reader would be on.
        QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(page);
        QCOMPARE(screen->role(), QAccessible::Dialog);
        QCOMPARE(screen->text(QAccessible::Name), QStringLiteral("Call with %1").arg(seed.displayName()));
        QVERIFY(!screen->text(QAccessible::Description).isEmpty());
        // Equal rectangles mean that the call screen covers the whole window, with nothing of the
        // workspace beside it.
        QCOMPARE(screen->rect(), QAccessible::queryAccessibleInterface(&window)->rect());
        // The screen holds the keyboard but is no Tab stop of its own.
        QVERIFY(!(page->focusPolicy() & Qt::TabFocus));
        QAccessibleInterface* answer = nullptr;
        bool namesThePhase = false;
        // One pass looks for two things: a text that holds both the caller's name and the current
        // phase, which is the screen's description, and the first pressable answer button.
        AccessibilityWalk::visit(screen, [&](QAccessibleInterface* node) {
            if (node->role() == QAccessible::StaticText && node->text(QAccessible::Name).contains(seed.displayName())
                && node->text(QAccessible::Name).contains(screen->text(QAccessible::Description)))
                namesThePhase = true;
            if (node->role() == QAccessible::Button && AccessibilityWalk::isPressable(node) && !answer
                && node->text(QAccessible::Name).contains(QStringLiteral("Answer"), Qt::CaseInsensitive))
                answer = node;
            return true;
        });
        QVERIFY(namesThePhase);
        QVERIFY(answer);
        const QStringList unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("call: ") + unnamed.join(QStringLiteral("\n"))));
        // Saved before the answer. The new wording isn't fixed by this test; it has to differ from
        // the ringing phase.
        const QString ringing = screen->text(QAccessible::Description);
        QVERIFY(act(answer));
        QTRY_VERIFY(screen->text(QAccessible::Description) != ringing);
    }
};

// Supplies main() with a QApplication and runs the private slots in the order they are declared; a
// slot ending in _data feeds its rows to the test of the same name. The class is defined in this
// source file, so its generated moc code has to be included after it.
QTEST_MAIN(TstWorkspaceAccessibility)
#include "tst_workspace_accessibility.moc"
