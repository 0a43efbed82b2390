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
#include "support/accessibility_walk.h"
#include "support/await_task.h"
#include "support/call_screen_rig.h"
#include "support/workspace_page_rig.h"
#include "translations/app_translations.h"

#include <QListView>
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
        QAccessibleInterface* item =
            QAccessible::queryAccessibleInterface(shell().sidebar()->itemButtons().at(int(section)));
        if (!act(item))
            return false;
        return QTest::qWaitFor([&] { return fields().selectedSectionIndex == int(section); }, VelmorTest::patienceMs) && settle();
    }
    EmojiPickerPanel* openPicker()
    {
        QAccessibleInterface* emoji = find(QAccessible::Button, QStringLiteral("Emoji"));
        if (!act(emoji))
            return nullptr;
        EmojiPickerPanel* panel = nullptr;
        QTest::qWaitFor([&] {
            panel = window.findChild<EmojiPickerPanel*>();
            return panel && panel->isVisible();
        }, VelmorTest::patienceMs);
        return panel && panel->isVisible() ? panel : nullptr;
    }
};

QAccessibleInterface* rowOf(QAccessibleInterface* list, const std::function<bool(QAccessibleInterface*)>& match)
{
    for (int i = 0; i < list->childCount(); ++i)
        if (QAccessibleInterface* row = list->child(i); row && match(row))
            return row;
    return nullptr;
}

template <typename Dialog>
Dialog* openDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class TstWorkspaceAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    // The sign-in and sign-up forms name every control; the theme buttons are radio buttons.
    void signInScreenNamesItsControls()
    {
        WorkspaceRig rig{QStringLiteral("maya"), {}, false};
        awaitTask(rig.auth.signOut());
        LoginPreviewPage page{&rig.auth};
        page.setValues(AppThemeMode::system, AppLocale{}, AppSettings{}, false);
        page.resize(1440, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QStringList unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("sign-in: ") + unnamed.join(QStringLiteral("\n"))));
        QAccessibleInterface* system = find(QAccessible::RadioButton, AppTranslations::text(QStringLiteral("system_mode")));
        QVERIFY(system && system->state().checked);
        QAccessibleInterface* dark = find(QAccessible::RadioButton, AppTranslations::text(QStringLiteral("dark_mode")));
        QVERIFY(dark && !dark->state().checked);
        QSignalSpy theme(&page, &LoginPreviewPage::themeModeChangeRequested);
        QVERIFY(act(dark));
        QTRY_COMPARE(theme.count(), 1);
        QCOMPARE(theme.first().first().value<AppThemeMode>(), AppThemeMode::dark);

        QVERIFY(act(find(QAccessible::Button, AppTranslations::text(QStringLiteral("sign_up")))));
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
        QVERIFY(rig.fields().activeConversationId.has_value());
        QStringList unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("chats: ") + unnamed.join(QStringLiteral("\n"))));

        EmojiPickerPanel* picker = rig.openPicker();
        QVERIFY(picker);
        for (const QString& tab : {QStringLiteral("Emoji"), QStringLiteral("Stickers"), QStringLiteral("GIFs")}) {
            QVERIFY2(act(find(QAccessible::PageTab, tab)), qPrintable(tab));
            QTRY_VERIFY(find(QAccessible::PageTab, tab)->state().checked);
            unnamed = unnamedControls();
            QVERIFY2(unnamed.isEmpty(), qPrintable(tab + QStringLiteral(": ") + unnamed.join(QStringLiteral("\n"))));
        }

        for (WorkspaceSection section : {WorkspaceSection::calls, WorkspaceSection::contacts, WorkspaceSection::helpSupport}) {
            QVERIFY(rig.openSection(section));
            QTest::qWait(100);
            unnamed = unnamedControls();
            QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("section %1: ").arg(int(section))
                                                   + unnamed.join(QStringLiteral("\n"))));
        }
        // A drop-down is named by what it chooses, not by its entry.
        QTRY_VERIFY(find(QAccessible::ComboBox, QStringLiteral("Ticket status")));
        // The support centre's new-ticket dialog, and the connected accounts.
        QVERIFY(act(find(QAccessible::Button, AppTranslations::text(QStringLiteral("new_ticket")))));
        QTRY_VERIFY(openDialog<SupportNewTicketDialog>());
        unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("new ticket: ") + unnamed.join(QStringLiteral("\n"))));
        QVERIFY(act(QAccessible::queryAccessibleInterface(openDialog<SupportNewTicketDialog>()->cancelButton())));
        QTRY_VERIFY(!openDialog<SupportNewTicketDialog>());
        Q_EMIT rig.shell().sidebar()->accountsRequested();
        QTRY_VERIFY(rig.page->accountsDialog() && rig.page->accountsDialog()->isVisible());
        QTest::qWait(200);
        unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("accounts: ") + unnamed.join(QStringLiteral("\n"))));
        rig.page->accountsDialog()->close();

        QVERIFY(rig.openSection(WorkspaceSection::settings));
        AudioSettingsPage* settings = rig.shell().settingsPage();
        for (int i = 0; i < 5; ++i) {
            const auto section = AudioSettingsPage::Section(i);
            QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(settings->tile(section));
            QCOMPARE(tile->role(), QAccessible::RadioButton);
            QVERIFY(act(tile));
            QTRY_COMPARE(settings->currentSection(), section);
            QVERIFY(tile->state().checked);
            unnamed = unnamedControls();
            QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("settings %1: ").arg(i) + unnamed.join(QStringLiteral("\n"))));
        }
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
        ConversationListModel* model = panel->model();
        QVERIFY(model);
        const int targetRow = model->rowOfKey(QStringLiteral("c:") + target);
        QVERIFY(targetRow >= 0);
        QAccessibleInterface* other = list->child(targetRow);
        QVERIFY(other && other->state().selectable);
        QVERIFY(!other->state().selected);
        QVERIFY(!other->text(QAccessible::Name).isEmpty());
        QCOMPARE(list->indexOfChild(other), targetRow);
        QCOMPARE(other->actionInterface()->actionNames().first(), QAccessibleActionInterface::pressAction());
        QVERIFY(act(other));
        QTRY_COMPARE(rig.fields().activeConversationId, std::optional<QString>(target));
        QVERIFY(rig.settle());
        QVERIFY(other->isValid());
        QVERIFY(other->state().selected);
        QCOMPARE(rowOf(list, [](QAccessibleInterface* row) { return row->state().selected; }), other);

        // The filter chip: a radio button whose press chooses it.
        const QList<QAbstractButton*> chips = panel->filterBar()->findChildren<QAbstractButton*>();
        QAccessibleInterface* unread = QAccessible::queryAccessibleInterface(chips.at(1));
        QCOMPARE(unread->role(), QAccessible::RadioButton);
        QVERIFY(!unread->state().checked);
        QVERIFY(act(unread, QAccessibleActionInterface::toggleAction()));
        QTRY_COMPARE(rig.fields().threadFilterIndex, 1);
        QTRY_VERIFY(unread->state().checked);
        QVERIFY(act(QAccessible::queryAccessibleInterface(chips.at(0))));
        QTRY_COMPARE(rig.fields().threadFilterIndex, 0);
        QVERIFY(rig.settle());

        // The picker's tabs, an emoji and a sticker.
        EmojiPickerPanel* picker = rig.openPicker();
        QVERIFY(picker);
        QSignalSpy emoji(picker, &EmojiPickerPanel::emojiSelected);
        QSignalSpy sticker(picker, &EmojiPickerPanel::stickerSelected);
        QVERIFY(act(find(QAccessible::PageTab, QStringLiteral("Emoji"))));
        QAccessibleInterface* smileys = find(QAccessible::PageTab, QStringLiteral("Smileys & people"));
        QVERIFY(act(smileys));
        QTRY_VERIFY(smileys->state().checked);
        QAccessibleInterface* emojiGrid = QAccessible::queryAccessibleInterface(picker->emojiGrid());
        QTRY_VERIFY(emojiGrid->childCount() > 0);
        QAccessibleInterface* firstEmoji = emojiGrid->child(0);
        QVERIFY(!firstEmoji->text(QAccessible::Name).isEmpty());
        QVERIFY(act(firstEmoji));
        QCOMPARE(emoji.count(), 1);

        QAccessibleInterface* stickersTab = find(QAccessible::PageTab, QStringLiteral("Stickers"));
        QVERIFY(act(stickersTab));
        QTRY_VERIFY(picker->stickerGrid()->isVisible());
        QVERIFY(stickersTab->state().checked);
        QVERIFY(!find(QAccessible::PageTab, QStringLiteral("Emoji"))->state().checked);
        QAccessibleInterface* stickerGrid = QAccessible::queryAccessibleInterface(picker->stickerGrid());
        QTRY_VERIFY(stickerGrid->childCount() > 0);
        QAccessibleInterface* firstSticker = stickerGrid->child(0);
        QCOMPARE(firstSticker->text(QAccessible::Name), picker->stickerGrid()->item(0)->toolTip());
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
            builds = contact->buildCount();
            QTest::qWait(300);
        }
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
            QCOMPARE(QAccessible::queryAccessibleInterface(section->seeAllButton())->state().disabled,
                     !section->isSeeAllActive());
        }
        QVERIFY(act(seeAll));
        QTRY_VERIFY(rig.window.findChild<SharedContentDialog*>() && rig.window.findChild<SharedContentDialog*>()->isVisible());
        const QStringList unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("files: ") + unnamed.join(QStringLiteral("\n"))));
        rig.window.findChild<SharedContentDialog*>()->reject();

        // The profile menu's do-not-disturb switch: its item carries the state and toggles it.
        SidebarProfileTile* profile = rig.shell().sidebar()->profileTile();
        QSignalSpy doNotDisturb(profile, &SidebarProfileTile::doNotDisturbChanged);
        QVERIFY(act(QAccessible::queryAccessibleInterface(profile->menuButton())));
        QMenu* appMenu = nullptr;
        QTRY_VERIFY((appMenu = profile->findChild<QMenu*>()) && appMenu->isVisible());
        QAccessibleInterface* menuTree = QAccessible::queryAccessibleInterface(appMenu);
        QAccessibleInterface* mute = nullptr;
        for (int i = 0; i < menuTree->childCount(); ++i)
            if (menuTree->child(i)->text(QAccessible::Name) == AppTranslations::text(QStringLiteral("do_not_disturb")))
                mute = menuTree->child(i);
        QVERIFY(mute);
        QVERIFY(mute->state().checkable);
        QCOMPARE(mute->state().checked, rig.fields().doNotDisturb);
        const bool before = rig.fields().doNotDisturb;
        QVERIFY(act(mute));
        QTRY_COMPARE(doNotDisturb.count(), 1);
        QCOMPARE(doNotDisturb.first().first().toBool(), !before);

        // A language chip: its press asks for that language.
        QVERIFY(rig.openSection(WorkspaceSection::settings));
        AudioSettingsPage* settings = rig.shell().settingsPage();
        QVERIFY(act(QAccessible::queryAccessibleInterface(settings->tile(AudioSettingsPage::Section::language))));
        QTRY_COMPARE(settings->currentSection(), AudioSettingsPage::Section::language);
        QSignalSpy locale(rig.page, &MessengerWorkspacePage::localeChangeRequested);
        LanguageChip* chosen = nullptr;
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
            return row->actionInterface()->actionNames().contains(QStringLiteral("Open photo"));
        });
        QVERIFY(photo);
        QSignalSpy opened(messages, &MessageListView::imageActivated);
        QVERIFY(act(photo, QStringLiteral("Open photo")));
        QCOMPARE(opened.count(), 1);
        QVERIFY(opened.first().first().toString().startsWith(QStringLiteral("http")));
        QTest::qWait(100);
        QStringList unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("photo: ") + unnamed.join(QStringLiteral("\n"))));
        for (int i = 0; i < 2 && openDialog<QDialog>(); ++i) {
            openDialog<QDialog>()->reject();
            QTest::qWait(50);
        }
        QSignalSpy menu(messages, &MessageListView::messageMenuRequested);
        QVERIFY(act(list->child(list->childCount() - 1), QAccessibleActionInterface::showMenuAction()));
        QCOMPARE(menu.count(), 1);
        QTRY_VERIFY(rig.window.findChild<MessageMenuOverlay*>() && rig.window.findChild<MessageMenuOverlay*>()->isVisible());
        unnamed = unnamedControls();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("message menu: ") + unnamed.join(QStringLiteral("\n"))));
        MessageMenuOverlay* overlay = rig.window.findChild<MessageMenuOverlay*>();
        QAccessibleInterface* reaction = find([overlay](QAccessibleInterface* node) {
            auto* widget = qobject_cast<QWidget*>(node->object());
            return node->role() == QAccessible::RadioButton && !node->state().checked && widget
                && overlay->isAncestorOf(widget);
        });
        QVERIFY(reaction);
        QVERIFY(act(reaction, QAccessibleActionInterface::toggleAction()));
        QTRY_VERIFY(!rig.window.findChild<MessageMenuOverlay*>() || !rig.window.findChild<MessageMenuOverlay*>()->isVisible());
        QVERIFY(rig.settle());

        QVERIFY(rig.openSection(WorkspaceSection::calls));
        CallsPage* calls = rig.shell().callsPage();
        QAccessibleInterface* history = find(QAccessible::List, AppTranslations::text(QStringLiteral("calls")));
        QVERIFY(history && history->childCount() > 0);
        QAccessibleInterface* call = history->child(0);
        const QStringList actions = call->actionInterface()->actionNames();
        QVERIFY(!actions.contains(QAccessibleActionInterface::pressAction()));
        QSignalSpy audio(calls, &CallsPage::audioCallRequested);
        QSignalSpy video(calls, &CallsPage::videoCallRequested);
        QVERIFY(act(call, AppTranslations::text(QStringLiteral("video_call"))));
        QCOMPARE(video.count(), 1);
        QCOMPARE(audio.count(), 0);
        QVERIFY(!video.first().first().toString().isEmpty());
        if (QAccessibleInterface* recent = find(QAccessible::List, AppTranslations::text(QStringLiteral("recent_calls")))) {
            QVERIFY(recent->childCount() > 0);
            QVERIFY(!AccessibilityWalk::isPressable(recent->child(0)));
        }

        QVERIFY(rig.openSection(WorkspaceSection::helpSupport));
        SupportCenterPage* support = rig.shell().supportCenter();
        QTRY_VERIFY(support->state()->tickets().size() > 1);
        QListView* tickets = support->findChild<QListView*>(QStringLiteral("supportTicketList"));
        QVERIFY(tickets);
        QAccessibleInterface* ticketList = QAccessible::queryAccessibleInterface(tickets);
        QAccessibleInterface* second = ticketList->child(1);
        QVERIFY(second && !second->state().selected);
        QVERIFY(act(second));
        QTRY_COMPARE(support->state()->selectedTicketId(), std::optional<qint64>(support->state()->tickets().at(1).id()));
        QTRY_VERIFY(second->state().selected);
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
            if (!chosen && !group.isMine(viewer) && items.size() > 1 && !items.at(0).mediaUrl().isEmpty()
                && !items.at(0).isVideo() && !items.at(0).text().isEmpty() && items.at(1).mediaUrl().isEmpty())
                chosen = group;
        }
        QVERIFY(chosen);
        QAccessibleInterface* tile = find(QAccessible::Button, chosen->displayName());
        QVERIFY2(tile, qPrintable(chosen->displayName()));
        QVERIFY(act(tile));
        QTRY_VERIFY(openDialog<StoryViewerDialog>());
        QTRY_VERIFY(find(QAccessible::StaticText, chosen->items().at(0).text()));
        QVERIFY(find(QAccessible::StaticText, QStringLiteral("Photo story")));
        QVERIFY(act(find(QAccessible::Button, QStringLiteral("Next"))));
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
        QTRY_VERIFY((reactionsTab = find([](QAccessibleInterface* node) {
            return node->role() == QAccessible::PageTab && node->text(QAccessible::Name).startsWith(QStringLiteral("Reactions"));
        })));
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
    void callScreenIsOneNamedElement()
    {
        CallScreenRig rig;
        const ChatCallSessionSeed seed = rig.ringIncoming(false);
        QVERIFY(!seed.callId().isEmpty());
        CallSessionPage* page = &rig.open(seed);
        QWidget& window = rig.window;

        QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(page);
        QCOMPARE(screen->role(), QAccessible::Dialog);
        QCOMPARE(screen->text(QAccessible::Name), QStringLiteral("Call with %1").arg(seed.displayName()));
        QVERIFY(!screen->text(QAccessible::Description).isEmpty());
        QCOMPARE(screen->rect(), QAccessible::queryAccessibleInterface(&window)->rect());
        QAccessibleInterface* answer = nullptr;
        bool namesThePhase = false;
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
        const QString ringing = screen->text(QAccessible::Description);
        QVERIFY(act(answer));
        QTRY_VERIFY(screen->text(QAccessible::Description) != ringing);
    }
};

QTEST_MAIN(TstWorkspaceAccessibility)
#include "tst_workspace_accessibility.moc"
