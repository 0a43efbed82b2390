/*
 * Drives the whole messenger workspace page inside a real window against a development server that
 * runs in the test, and checks what the user would see, what the state holds and which requests
 * were sent. Each test builds its own PageRig, calls settle() so that the first load is done, then
 * acts through mouse, keys, emitted signals or the server's store. Time moves by hand: a change
 * made on the server shows up after poll() fires the poll timer. Results that arrive through the
 * event loop are awaited with QTRY macros, while plain QCOMPARE and QVERIFY mark effects that must
 * already be there. The image cache is one instance for the process, so a test that depends on
 * fresh loads clears it first.
 */
#include "core/chat/chat_call_controller.h"
#include "core/network/api_logger.h"
#include "dev_sample_media.h"
#include "dev_server_store.h"
#include "features/messenger/presentation/calls/call_session_page.h"
#include "features/messenger/presentation/conversations/conversation_filter_bar.h"
#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_view.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/conversation_search_field.h"
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/navigation/connected_account_tile.h"
#include "features/messenger/presentation/navigation/connected_accounts_dialog.h"
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar.h"
#include "features/messenger/presentation/navigation/navigation_sidebar_item.h"
#include "features/messenger/presentation/settings/audio_settings_page.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/shared/messenger_confirm_dialog.h"
#include "features/messenger/presentation/shared/modal_scrim.h"
#include "features/messenger/presentation/shared/snack_bar_host.h"
#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shell/workspace_ui_host.h"
#include "features/messenger/presentation/shell/state/workspace_outgoing_call_steps.h"
#include "features/messenger/presentation/support/support_center_page.h"
#include "features/messenger/presentation/support/support_center_state.h"
#include "features/messenger/presentation/conversations/message_composer.h"
#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_list_view.h"
#include "features/messenger/presentation/message_menu/message_menu_overlay.h"
#include "features/messenger/presentation/message_menu/message_menu_rules.h"
#include "translations/app_translations.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "support/markup_probe.h"
#include "support/nested_svg.h"
#include "support/workspace_page_rig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include "support/patient_waits.h"

namespace {

// Shorthands over WorkspacePageRig. The defaults give a wide window of 1440 by 900 with maya
// signed in on the embedded seed; a test that needs the narrow layout passes QSize(900, 700) and
// one that needs altered data passes its own seed.
struct PageRig : WorkspacePageRig {
    explicit PageRig(QSize size = QSize(1440, 900), const QString& member = QStringLiteral("maya"),
                     const Json& seed = DevServer::embeddedSeed())
        : WorkspacePageRig({.size = size, .member = member, .seed = seed})
    {
    }

    ConversationListModel& model() { return *shell().conversationList()->model(); }
    // Fires only when a test tells it to, so no poll can slip in between two checks.
    ManualTimer* pollTimer() const { return rig.pollTimer(); }

    // Runs one poll and waits for its results. An absent or stopped timer gives false instead of a
    // silent pass, so wrap the call in QVERIFY: a workspace that has stopped polling then fails
    // the test.
    bool poll()
    {
        if (!pollTimer() || !pollTimer()->isActive())
            return false;
        pollTimer()->fire();
        return settle();
    }
    // The model keys its conversation rows with a "c:" prefix, so id 12 is looked up as "c:12".
    // Callers check that the row is not negative before using it.
    int rowOf(const QString& conversationId) { return model().rowOfKey(QStringLiteral("c:") + conversationId); }
    // A one-to-one conversation that is not the open one, not muted and not archived.
    const ChatConversationSummary* quietConversation()
    {
        // The result points into the state's own conversation list. Copy what you need from it
        // before a poll or reload, which may replace that list;
        // notificationClickOpensTheConversation takes the id first for this reason.
        for (const ChatConversationSummary& row : fields().conversations) {
            if (!row.multipleRecipients() && !row.isMuted() && !row.isArchived()
                && row.conversationId() != fields().activeConversationId)
                return &row;
        }
        return nullptr;
    }
    // Opens the accounts dialog the way the sidebar does and waits until its body shows the list,
    // since the tiles come from a server answer. Returns null when no dialog appears or the list
    // doesn't come in time.
    ConnectedAccountsDialog* openAccounts()
    {
        Q_EMIT shell().sidebar()->accountsRequested();
        ConnectedAccountsDialog* dialog = page->accountsDialog();
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->body() == ConnectedAccountsDialog::Body::list; }, VelmorTest::patienceMs))
            return nullptr;
        return dialog;
    }
};

// Opens a plain dialog through the host's runDialog; `shown` names it, the result its code.
std::shared_ptr<std::optional<int>> runPlainDialog(WorkspaceUiHost* host, QPointer<QDialog>& shown)
{
    // Captures the caller's pointer by reference, so `shown` has to live until the host has called
    // this. Being a QPointer, it turns null by itself when the dialog is deleted.
    std::function<QDialog*(QWidget*)> make = [&shown](QWidget* parent) {
        shown = new QDialog(parent);
        return shown.data();
    };
    // Shared between the caller and the coroutine: the dialog ends long after this function has
    // returned, and either side may be the last to let go. It stays empty until the dialog is
    // finished.
    auto result = std::make_shared<std::optional<int>>();
    // The coroutine lambda captures nothing and gets everything as parameters. Parameters are
    // copied into the coroutine's frame, whereas captures would belong to the temporary lambda,
    // which is gone once this statement ends while the coroutine is still suspended in co_await.
    [](WorkspaceUiHost* host, std::function<QDialog*(QWidget*)> make,
       std::shared_ptr<std::optional<int>> out) -> QCoro::Task<void> {
        *out = co_await host->runDialog(std::move(make));
    }(host, std::move(make), result);
    return result;
}

// The widgets that received a paint event while installed.
class PaintCounter : public QObject {
public:
    // One entry for each paint event, written as class name, slash, object name, for example
    // "ConversationPage/conversationPage". A widget painted twice is listed twice, and one without
    // an object name ends in the slash.
    QStringList painted;

protected:
    // Installed on qApp, the filter sees the events of every widget in the program's main thread.
    // It returns false so that each event still reaches its widget: counting must not stop the
    // painting.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            painted << QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char('/') + watched->objectName();
        return false;
    }
};

// Reads the preview through the model's role, the same way a view would, instead of from the item
// behind it.
QString previewOf(ConversationListModel& model, int row)
{
    return model.data(model.index(row), ConversationListModel::previewRole).toString();
}

} // namespace

// The test cases, run by Qt Test in the order of the slots. A slot whose name ends in _data fills
// the table for the slot of the same name without the ending, which then runs once for each row.
class TstMessengerWorkspacePage : public QObject {
    Q_OBJECT

private slots:
    // Replaces the API log's sink for the whole run with one that drops each line, so requests
    // don't fill the test output.
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    // The first load fills every column; a message arriving later reaches the list and the
    // badge through the poll alone, and repaints only its own row.
    void showsTheWorkspaceAndFollowsThePoll()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        const WorkspaceFields& f = rig.fields();
        QVERIFY(rig.shell().conversationList()->isVisible());
        const int archived = int(std::count_if(f.conversations.begin(), f.conversations.end(),
                                               [](const ChatConversationSummary& c) { return c.isArchived(); }));
        // Without at least one archived conversation the next comparison could not tell a list
        // that leaves them out from one that shows them all.
        QVERIFY(archived > 0);
        QCOMPARE(rig.model().items().size(), f.conversations.size() - archived);
        // Counted over all the conversations, archived ones included, unlike the row count above.
        // The sidebar badge has to agree with this number.
        const int unread = int(std::count_if(f.conversations.begin(), f.conversations.end(),
                                              [](const ChatConversationSummary& c) { return !c.seen(); }));
        QCOMPARE(rig.shell().sidebar()->badgeAt(0), QString::number(unread));
        QCOMPARE(rig.shell().conversationPage()->props().conversation->conversationId(), *f.activeConversationId);
        QVERIFY(rig.shell().contactInfoPanel()->isVisible());

        // Someone the member has read up to writes again.
        QString id;
        for (const ChatConversationSummary& row : f.conversations) {
            // The conversation has to be seen already, or a new message would leave the unread
            // count as it was. It must not be the open one either, because a message arriving
            // there may be read at once.
            if (row.seen() && !row.isArchived() && !row.multipleRecipients() && row.conversationId() != f.activeConversationId) {
                id = row.conversationId();
                break;
            }
        }
        QVERIFY(!id.isEmpty());
        // A row's userId names the other member of a one-to-one conversation, which is why it can
        // serve as the sender of the new message.
        qint64 sender = 0;
        for (const ChatConversationSummary& row : f.conversations) {
            if (row.conversationId() == id)
                sender = row.userId().toLongLong();
        }
        QVERIFY(rig.rig.dev().postMessageAs(sender, id.toLongLong(), QStringLiteral("Are you there?")) > 0);
        QVERIFY(rig.poll());
        // One conversation went from seen to unseen, so a badge of 3 would now read 4. The number
        // counts conversations, not messages.
        QCOMPARE(rig.shell().sidebar()->badgeAt(0), QString::number(unread + 1));
        // The row is looked up again after the poll, since a new message may have moved the
        // conversation to another place in the list.
        const int row = rig.rowOf(id);
        QVERIFY(row >= 0);
        QCOMPARE(previewOf(rig.model(), row), QStringLiteral("Are you there?"));
        QVERIFY(rig.model().lastChangedRowCount() <= 2);
    }

    // A poll that brings nothing new repaints nothing: not the frame, not a column, not a row.
    void unchangedPollPaintsNothing()
    {
        PageRig rig;
        // An automatic answer from the server would be news, and news rightly repaints. With it
        // off, the two polls below bring back what is already shown.
        rig.rig.dev().setAutoReply(false);
        QVERIFY(rig.settle());
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QTest::qWait(300);  // highlight and first paints done
        PaintCounter paints;
        qApp->installEventFilter(&paints);
        // Taken before the polls so that the check below can prove they reached the server.
        // Without it, a poll that did nothing would pass as one that painted nothing.
        const int requests = rig.rig.chat.conversationPageRequests;
        QVERIFY(rig.poll());
        QVERIFY(rig.poll());
        // Updates are painted later, from the event loop. The wait gives a repaint that the polls
        // caused time to show up while the filter is still installed.
        QTest::qWait(100);
        qApp->removeEventFilter(&paints);
        QCOMPARE(rig.rig.chat.conversationPageRequests, requests + 2);
        // On failure the message lists the widgets that painted, which is the quickest way to the
        // one that updates needlessly.
        QVERIFY2(paints.painted.isEmpty(), qPrintable(paints.painted.join(QStringLiteral(", "))));
    }

    // Takes one workspace through filter, section, search, selection, composer, theme, language
    // and do-not-disturb, checking that each action lands in the state and comes back to the
    // widgets. The steps build on each other: the section change clears the filter set before it,
    // and the search runs in the section chosen before it.
    void panelActionsReachTheState()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        ConversationListPanel* list = rig.shell().conversationList();

        // The second button of the bar, index 1, is the unread filter, as the loop over the items
        // below shows.
        QTest::mouseClick(list->filterBar()->findChildren<QAbstractButton*>().at(1), Qt::LeftButton);
        QTRY_COMPARE(rig.fields().threadFilterIndex, 1);
        QTRY_COMPARE(list->props().selectedFilterIndex, 1);
        // An empty list would let the loop below pass without checking anything.
        QVERIFY(!rig.model().items().isEmpty());
        for (const ConversationListItem& item : rig.model().items())
            QVERIFY(item.isUnread);

        QTest::mouseClick(rig.shell().sidebar()->itemButtons().at(2), Qt::LeftButton);
        QTRY_COMPARE(rig.fields().selectedSectionIndex, 2);
        QTRY_COMPARE(rig.model().items().size(), rig.fields().contacts.size());
        // Changing the section puts the filter back to the first one, so the contacts are not
        // narrowed by a filter chosen for the conversations.
        QCOMPARE(rig.fields().threadFilterIndex, 0);

        QLineEdit* search = list->searchField()->lineEdit();
        // The spaces are typed on purpose. searchText keeps the text as typed, " lena ", while
        // Return puts the trimmed "lena" into searchQuery. Trimming the text during typing would
        // take away a space the user has just entered.
        QTest::keyClicks(search, QStringLiteral(" lena "));
        QCOMPARE(rig.fields().searchText, QStringLiteral(" lena "));
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(rig.fields().searchQuery, QStringLiteral("lena"));
        QVERIFY(rig.settle());

        QTest::mouseClick(rig.shell().sidebar()->itemButtons().at(0), Qt::LeftButton);
        QTRY_VERIFY(!rig.model().items().isEmpty());
        // Copied by value, because the click below changes the selection and the model may rebuild
        // its items while this one is still needed.
        const ConversationListItem first = rig.model().items().first();
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // list view itself.
        const QRect rect = list->listView()->visualRect(rig.model().index(0));
        QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_COMPARE(rig.fields().activeConversationId, first.conversationId);
        QVERIFY(rig.settle());
        QCOMPARE(rig.model().data(rig.model().index(0), ConversationListModel::selectedRole).toBool(), true);

        // The composer text and the settings' language go through the state.
        Q_EMIT rig.shell().conversationPage()->composerTextChanged(QStringLiteral("draft"));
        QCOMPARE(rig.fields().composerText, QStringLiteral("draft"));
        // The page does not apply a language or a theme by itself here: it asks for them through
        // signals. The spies count one request for each change.
        QSignalSpy locale(rig.page, &MessengerWorkspacePage::localeChangeRequested);
        QSignalSpy theme(rig.page, &MessengerWorkspacePage::themeModeChangeRequested);
        Q_EMIT rig.shell().sidebar()->themeModeChanged(AppThemeMode::dark);
        QCOMPARE(theme.count(), 1);
        rig.state().chooseLocale(AppLocale{QStringLiteral("ar"), std::nullopt});
        QCOMPARE(locale.count(), 1);
        // Do-not-disturb makes a round trip: the sidebar's signal goes in, and the check waits
        // until the value comes back in the sidebar's props.
        Q_EMIT rig.shell().sidebar()->doNotDisturbChanged(true);
        QTRY_VERIFY(rig.shell().sidebar()->props().doNotDisturb);
    }

    // Keystrokes after Enter land in the composer: the focus stays there through a send, and a
    // failed send keeps both the text and the focus.
    void composerKeepsTheFocusThroughASend()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        QLineEdit* field = rig.shell().conversationPage()->composer()->field();
        field->setFocus();
        // A count from before the send, so the check below can tell one new message from none and
        // from a message sent twice.
        const int before = int(rig.fields().activeConversation->messages().size());
        QTest::keyClicks(field, QStringLiteral("hello there"));
        // Holds the server's answer back, so that the keys typed after Enter fall in the time when
        // the message is still on its way.
        rig.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::delay(300));
        QTest::keyClick(field, Qt::Key_Return);
        // Typed while the send is on its way: the sent words leave, these stay.
        QTest::keyClicks(field, QStringLiteral(" and"));
        QTRY_VERIFY(!rig.fields().isSendingMessage);
        QTest::keyClicks(field, QStringLiteral(" then"));
        QVERIFY(rig.settle());
        QCOMPARE(int(rig.fields().activeConversation->messages().size()), before + 1);
        // After "hello there" was sent, " and" and " then" were typed, yet the field reads "and
        // then": the sent words are gone and so is the space that separated them from the rest.
        // The state has to hold the same text, or the next rebuild would overwrite the field.
        QCOMPARE(field->text(), QStringLiteral("and then"));
        QCOMPARE(rig.fields().composerText, QStringLiteral("and then"));
        QVERIFY(field->hasFocus());
        // A step's new text reaches the field before the next keystroke could, not at the next
        // rebuild: a key pressed in between would write the old text back.
        rig.state().update([](WorkspaceFields& f) { f.composerText = QStringLiteral("from a step"); });
        // A plain QCOMPARE with no waiting: the new text has to be in the field by the time
        // update() returns.
        QCOMPARE(field->text(), QStringLiteral("from a step"));
        field->clear();
        QTest::keyClicks(field, QStringLiteral("next"));
        QCOMPARE(rig.fields().composerText, QStringLiteral("next"));

        // The fault has to be in place before Enter, since the request starts with the key press.
        rig.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::httpStatus(500));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!rig.fields().isSendingMessage);
        QVERIFY(rig.fields().errorMessage);
        // The user can press Enter again without typing the words anew, since a failed send does
        // not empty the field.
        QCOMPARE(field->text(), QStringLiteral("next"));
        QVERIFY(field->hasFocus());
    }

    // The narrow window shows the list or the conversation; the contact information opens as
    // a column where it fits and as a dialog where it does not.
    void layoutFollowsTheWindow()
    {
        // The default 1440 by 900 leaves room for the contact information as a column. Closing and
        // reopening it must bring back that column and no dialog.
        PageRig wide;
        QVERIFY(wide.settle());
        QVERIFY(wide.shell().contactInfoPanel()->isVisible());
        QTest::mouseClick(wide.shell().contactInfoPanel()->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!wide.fields().isContactInfoPanelOpen);
        QTRY_VERIFY(!wide.shell().contactInfoPanel()->isVisible());
        Q_EMIT wide.shell().conversationPage()->openContactInfoRequested();
        QTRY_VERIFY(wide.shell().contactInfoPanel()->isVisible());
        QVERIFY(!wide.shell().contactInfoDialog());

        // At 900 wide only one of the list and the conversation is shown. After the first load it
        // is the conversation, and its back button is the way to the list.
        PageRig narrow(QSize(900, 700));
        QVERIFY(narrow.settle());
        QVERIFY(narrow.shell().conversationPage()->isVisible());
        QVERIFY(!narrow.shell().conversationList()->isVisible());
        Q_EMIT narrow.shell().conversationPage()->openContactInfoRequested();
        QTRY_VERIFY(narrow.shell().contactInfoDialog());
        narrow.shell().contactInfoDialog()->close();
        Q_EMIT narrow.shell().conversationPage()->backRequested();
        QTRY_VERIFY(narrow.shell().conversationList()->isVisible());
        QVERIFY(!narrow.shell().conversationPage()->isVisible());
    }

    // Escape closes the emoji panel wherever the keyboard is in the window (the emoji button
    // takes no focus: after sign-in it is on the sidebar), and the next press does what it says:
    // the first press on the attach button opens its menu.
    void escapeClosesThePanelWhereverTheKeyboardIs_data()
    {
        QTest::addColumn<bool>("inField");
        QTest::newRow("keyboard in the message field") << true;
        QTest::newRow("keyboard on the sidebar") << false;
    }
    void escapeClosesThePanelWhereverTheKeyboardIs()
    {
        QFETCH(bool, inField);
        PageRig rig(QSize(900, 700));
        QVERIFY(rig.settle());
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        auto* composer = rig.window.findChild<MessageComposer*>();
        QVERIFY(composer);
        auto* emoji = composer->findChild<QToolButton*>(QStringLiteral("composerEmoji"));
        auto* attach = composer->findChild<QToolButton*>(QStringLiteral("composerAttach"));
        auto* menu = composer->findChild<QMenu*>(QStringLiteral("composerAttachMenu"));
        QVERIFY(emoji && attach && menu);
        QWidget* keys = inField ? static_cast<QWidget*>(composer->field()) : rig.shell().sidebar()->findChild<QWidget*>(QStringLiteral("sidebarItem0"));
        QVERIFY(keys);
        // The focus is set before the emoji button is clicked and is checked again after it, which
        // proves that the click leaves the keyboard where it was.
        keys->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(keys->hasFocus());
        QTest::mouseClick(emoji, Qt::LeftButton);
        // Waits for the opening animations to end. A key press during them would test a half-open
        // panel and not an open one.
        QTRY_VERIFY(composer->isPickerOpen() && !composer->isResizing() && !composer->isFading());
        QCOMPARE(QApplication::focusWidget(), keys);
        QTest::keyClick(keys, Qt::Key_Escape);
        // Checked without waiting: the panel counts as closed from the key press on, although its
        // closing animation may still run. The line below waits for that part.
        QVERIFY(!composer->isPickerOpen());
        QTRY_VERIFY(!composer->isResizing() && !composer->isFading());
        // A single press. If something still held on to the first click outside the panel, the
        // menu would stay closed and the wait below would fail.
        QTest::mouseClick(attach, Qt::LeftButton);
        QTRY_VERIFY(menu->isVisible());
        // An open menu is a popup that takes mouse and keyboard, so it is closed before the rig is
        // torn down.
        menu->close();
    }

    // A question asked over the contact card (Report, Block, a shared item's delete) shades the
    // card too: at 900 by 700 the card is a dialog of its own, which the window's shade under it
    // does not reach.
    void aDialogOverTheContactCardShadesTheCard()
    {
        PageRig rig(QSize(900, 700));
        QVERIFY(rig.settle());
        Q_EMIT rig.shell().conversationPage()->openContactInfoRequested();
        QTRY_VERIFY(rig.shell().contactInfoDialog() && rig.shell().contactInfoDialog()->isVisible());
        QDialog* card = rig.shell().contactInfoDialog();
        QTRY_COMPARE(QApplication::activeModalWidget(), card);
        // The card on its own has no shade inside it, so the one found later must come from the
        // dialog opened over it.
        QVERIFY(card->findChildren<ModalScrim*>().isEmpty());
        QPointer<QDialog> shown;
        const auto result = runPlainDialog(rig.page->uiHost(), shown);
        QTRY_VERIFY(shown && shown->isVisible());
        // The host picks the card as parent, not the window, because the card is the active modal
        // dialog at that moment.
        QCOMPARE(shown->parentWidget(), card);
        const QList<ModalScrim*> shades = card->findChildren<ModalScrim*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(shades.size(), 1);
        QVERIFY(shades.first()->isVisible());
        // A child's geometry is given in its parent's coordinates, so equality with rect() means
        // that the whole card is covered, from its top left corner on.
        QCOMPARE(shades.first()->geometry(), card->rect());
        // Above every part of the card: last in its stacking order.
        QWidget* top = nullptr;
        // children() follows the stacking order with the topmost last, so the last match is the
        // widget on top. Windows are skipped because the new dialog is a child of the card too but
        // floats in a window of its own, and hidden widgets cover nothing.
        for (QObject* child : card->children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow() && widget->isVisible())
                top = widget;
        QCOMPARE(top, shades.first());
        shown->reject();
        QTRY_VERIFY(result->has_value());
        // Finishing the dialog has to take the shade away too, or the card would stay dimmed. The
        // check waits because the removal may happen in the event loop.
        QTRY_VERIFY(card->findChildren<ModalScrim*>().isEmpty());
        card->close();
    }

    // Closing and opening the contact column repaints the columns that move, not the sidebar
    // and the list beside them.
    void layoutChangeRepaintsOnlyWhatMoves()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        ContactInfoPanel* panel = rig.shell().contactInfoPanel();
        QVERIFY(panel->isVisible());
        QTest::qWait(300);
        // Counts the paints of one change: the counter goes in just before it and comes out after
        // the page has settled and the queued repaints have run. The list is returned by value,
        // since the counter ends with the call.
        const auto repaintsOf = [&rig](const std::function<void()>& change) {
            PaintCounter paints;
            qApp->installEventFilter(&paints);
            change();
            (void)rig.settle();
            QTest::qWait(100);
            qApp->removeEventFilter(&paints);
            return paints.painted;
        };
        // These three names have the form that PaintCounter writes, class name and object name.
        // Renaming a class or an object name would make the checks that a widget is not in the
        // list pass without testing anything.
        const QString sidebar = QStringLiteral("MessengerNavigationSidebar/navigationSidebar");
        const QString list = QStringLiteral("ConversationListPanel/conversationListPanel");
        const QString conversation = QStringLiteral("ConversationPage/conversationPage");
        QStringList painted = repaintsOf([&] { QTest::mouseClick(panel->closeButton(), Qt::LeftButton); });
        QVERIFY(!panel->isVisible());
        // The conversation does have to repaint, because it grows into the freed space. This also
        // shows that the counter was working, which gives the check below its meaning.
        QVERIFY(painted.contains(conversation));
        QVERIFY2(!painted.contains(sidebar) && !painted.contains(list), qPrintable(painted.join(QStringLiteral(", "))));
        painted = repaintsOf([&] { Q_EMIT rig.shell().conversationPage()->openContactInfoRequested(); });
        QVERIFY(panel->isVisible());
        QVERIFY(painted.contains(QStringLiteral("ContactInfoPanel/contactInfoPanel")));
        QVERIFY2(!painted.contains(sidebar) && !painted.contains(list), qPrintable(painted.join(QStringLiteral(", "))));
    }

    // A closed contact panel is not laid out at every change (the look, a poll); it shows the
    // current state once it opens again.
    void closedContactPanelWaitsUntilShown()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        ContactInfoPanel* panel = rig.shell().contactInfoPanel();
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!panel->isVisible());
        // Read after the panel has closed, so builds made while it was open don't count.
        const int builds = panel->buildCount();
        // A change of look, which every visible part has to follow. Together with the poll below
        // it gives a hidden panel two occasions to rebuild, and it must use neither.
        rig.page->setValues(AppThemeMode::dark, AppLocale{}, AppSettings{}, true);
        QVERIFY(rig.poll());
        QCOMPARE(panel->buildCount(), builds);
        Q_EMIT rig.shell().conversationPage()->openContactInfoRequested();
        QTRY_VERIFY(panel->isVisible());
        // One build for both changes: reopening lays the panel out once from the latest state
        // instead of catching up step by step. The props below confirm that it got the dark look
        // set while it was closed.
        QCOMPARE(panel->buildCount(), builds + 1);
        QVERIFY(panel->props().isDark);
        QCOMPARE(panel->props().conversation->conversationId(), rig.fields().activeConversationId);
    }

    // A message that arrives while another window has the focus raises a notification; its
    // click opens that conversation and brings the window forward.
    void notificationClickOpensTheConversation()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        // A second window takes the focus for real, so that the check at the end can tell whether
        // the click brings the workspace window back in front.
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        // The rig's application state is set by hand, because activating another window of the
        // same program leaves the program itself active. It must be set before the poll, which is
        // when the notification is decided.
        rig.rig.applicationState.setState(Qt::ApplicationInactive);
        const ChatConversationSummary* row = rig.quietConversation();
        QVERIFY(row);
        const QString id = row->conversationId();
        QVERIFY(rig.rig.dev().postMessageAs(row->userId().toLongLong(), id.toLongLong(), QStringLiteral("Look outside")) > 0);
        QVERIFY(rig.poll());
        // Exactly one notification for one message; a second would mean that the same news is
        // announced twice.
        QCOMPARE(rig.rig.notifier.shown.size(), 1);
        QCOMPARE(rig.rig.notifier.shown[0].conversationId, id);
        QCOMPARE(rig.rig.notifier.shown[0].body, QStringLiteral("Look outside"));

        rig.rig.notifier.click(id);
        QTRY_COMPARE(rig.fields().activeConversationId, std::optional(id));
        // Opened without the loading indicator: wait for the page to show it.
        QTRY_VERIFY(rig.shell().conversationPage()->props().conversation
                    && rig.shell().conversationPage()->props().conversation->conversationId() == id);
        QTRY_VERIFY(rig.window.isActiveWindow());
    }

    // Switching through the dialog shows the other member's workspace; the typed password goes
    // with the dialog.
    void accountsDialogSwitchesTheWorkspace()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        // Kept from before the switch, since it is needed later to switch back and to prove that
        // the viewer has changed.
        const QString mayaId = rig.state().viewerUserId();
        ConnectedAccountsDialog* dialog = rig.openAccounts();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->passwordField(), QStringLiteral("secret"));
        ConnectedAccountTile* sam = nullptr;
        for (ConnectedAccountTile* tile : dialog->tiles()) {
            // Only some tiles offer a switch button. The loop keeps the last that does, and the
            // check of the viewer after the switch confirms that it was sam's.
            if (tile->switchButton())
                sam = tile;
        }
        QVERIFY(sam);
        // The dialog may delete the field at any time after the switch, so it is watched through a
        // QPointer. Both outcomes are fine: a field that is gone, or one that is still there but
        // empty.
        const QPointer<QLineEdit> password = dialog->passwordField();
        QTest::mouseClick(sam->switchButton(), Qt::LeftButton);
        QTRY_VERIFY(!rig.page->accountsDialog());
        QVERIFY(!password || password->text().isEmpty());
        QVERIFY(rig.settle());
        QCOMPARE(rig.state().viewerUserId(), QString::number(rig.rig.dev().memberId(QStringLiteral("sam"))));
        QVERIFY(rig.state().viewerUserId() != mayaId);
        QCOMPARE(rig.shell().sidebar()->props().sessionUser->userName, QStringLiteral("sam"));
        QVERIFY(!rig.fields().conversations.isEmpty());
        // A row names the other member of the conversation. A row that names the viewer would be
        // left over from maya's list, where sam is the other side.
        for (const ChatConversationSummary& row : rig.fields().conversations)
            QVERIFY(row.userId() != rig.state().viewerUserId());
        QCOMPARE(rig.model().items().size(), int(std::count_if(rig.fields().conversations.begin(),
                                                               rig.fields().conversations.end(),
                                                               [](const auto& c) { return !c.isArchived(); })));

        // A token change with no dialog open (the root's update step) resets too.
        const quint64 generation = rig.state().generation();
        QVERIFY(awaitTask(rig.rig.auth.switchConnectedAccount(mayaId)).value.value_or(false));
        // A reset raises the generation, which sets the new account's workspace apart from the old
        // one.
        QVERIFY(rig.state().generation() > generation);
        QVERIFY(rig.settle());
        QCOMPARE(rig.shell().sidebar()->props().sessionUser->userName, QStringLiteral("maya"));
    }

    // Names, titles and texts that others write are shown as written in every section: never as
    // markup, so a picture they name is never read from the disk.
    void othersTextIsNeverMarkup()
    {
        // Built before the rig, because the seed that the rig starts from is made by the probe.
        MarkupProbe probe;
        PageRig rig(QSize(1440, 900), QStringLiteral("maya"), probe.seedWithMarkup(DevServer::embeddedSeed()));
        QVERIFY(rig.settle());
        QVERIFY(rig.shell().contactInfoPanel()->isVisible());
        QVERIFY(rig.fields().activeConversation.has_value());
        // Makes sure that the markup really got into the data on screen; otherwise finding no rich
        // text would prove nothing.
        QVERIFY(rig.fields().activeConversation->name().contains(QLatin1String("<img")));
        QCOMPARE(probe.richTextInAllWindows(), QStringList());
        // The message menu's reactions, titled by the server.
        MessageListView* messages = rig.shell().conversationPage()->messageList();
        // Opens the menu from the keyboard: Return on the focused message list.
        messages->setFocus(Qt::TabFocusReason);
        QTest::keyClick(messages, Qt::Key_Return);
        MessageMenuOverlay* menu = nullptr;
        QTRY_VERIFY((menu = rig.window.findChild<MessageMenuOverlay*>()) && menu->isVisible());
        QCOMPARE(probe.richTextInAllWindows(), QStringList());
        // The key goes to whatever has the focus, because the open menu has taken the keyboard
        // from the message list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!rig.window.findChild<MessageMenuOverlay*>() || !rig.window.findChild<MessageMenuOverlay*>()->isVisible());
        // The section's value doubles as the index of its sidebar button, so the order of the enum
        // and of the buttons must stay the same.
        for (WorkspaceSection section : {WorkspaceSection::contacts, WorkspaceSection::calls, WorkspaceSection::settings,
                                         WorkspaceSection::helpSupport}) {
            QTest::mouseClick(rig.shell().sidebar()->itemButtons().at(int(section)), Qt::LeftButton);
            QVERIFY(rig.settle());
            // The help section fetches its tickets with a request of its own, so settle() may
            // return before they are shown. The ticket texts have to be on screen before the
            // windows are searched.
            if (section == WorkspaceSection::helpSupport) {
                QTRY_VERIFY(!rig.shell().supportCenter()->state()->tickets().isEmpty());
                QTest::qWait(100);
            }
            QCOMPARE(probe.richTextInAllWindows(), QStringList());
        }
        QVERIFY(!probe.canaryOpened());
        // The probe sees a label that does take markup.
        QLabel control(probe.markup());
        control.grab();
        QVERIFY(probe.canaryOpened());
        QCOMPARE(probe.richTextIn({&control}).size(), 1);
        // And the tool tip a row of an item view gives.
        QStandardItemModel rows;
        // appendRow hands the item over to the model. The view does not own the model, so `rows`
        // is declared before `view` and outlives it.
        auto* row = new QStandardItem(QStringLiteral("row"));
        row->setToolTip(probe.markup());
        rows.appendRow(row);
        QListView view;
        view.setModel(&rows);
        QCOMPARE(probe.richTextIn({&view}).size(), 1);
        QVERIFY(probe.canaryOpened());
    }

    // Every picture the server names (avatars in the list, header and contact column, message
    // pictures, stickers, story pictures) and a picture in a member's HTML message hide a local
    // file in SVG inside inline data: the page draws them all and never reads the file.
    void othersPicturesNeverReadLocalFiles()
    {
        MarkupProbe probe;
        // Earlier tests in this process may have left pictures in the cache. A picture served from
        // there would hide that the hostile one was never loaded.
        MessengerImageCache::instance().clear();
        PageRig rig;
        // Before the page's first answer: every stored picture becomes the hostile one.
        DevServerStore& store = rig.rig.dev().store();
        // Paths in the server's media store: member pictures, group pictures, stickers and sample
        // photos. The swapping below has to be done before settle() lets the page load them.
        QStringList pictures;
        for (const auto& [id, member] : store.members())
            pictures << member.picture;
        for (const auto& [id, conversation] : store.conversations())
            pictures << QStringLiteral("uploads/groups/%1.png").arg(id);
        for (const Json& sticker : store.stickers)
            pictures << QString::fromStdString(sticker.value("image", std::string()));
        for (const QString& name : DevSampleMedia::photoNames())
            pictures << QStringLiteral("uploads/samples/%1.png").arg(name);
        const QStringList forms = NestedSvg::forms();
        int n = 0;
        // Gives the pictures the hostile forms in turn: with three forms, pictures 0 to 3 would
        // get forms 0, 1, 2 and 0 again. n grows only for paths found in the store, so it also
        // counts the pictures swapped.
        for (const QString& path : pictures) {
            if (const DevMediaStore::Entry* entry = store.media.find(path)) {
                // Copied out before put(), which replaces the entry under the same path and may
                // leave the pointer dangling. The picture keeps its stored type, so it is served
                // with the same type as before.
                const QString type = entry->mimeType;
                store.media.put(path, NestedSvg::picture(forms.at(n++ % forms.size()), probe.canaryPath()), type);
            }
        }
        // Guards against a store whose paths have changed: no picture would be found or swapped,
        // and the test would pass while looking at harmless ones.
        QVERIFY(n > 10);
        const QString html = QStringLiteral("uploads/test/in-html.svg");
        store.media.put(html, NestedSvg::picture(QStringLiteral("compressed"), probe.canaryPath()),
                        QStringLiteral("image/svg+xml"));
        const QString htmlUrl = rig.rig.dev().baseUrl() + QLatin1Char('/') + html;
        for (const auto& [id, conversation] : store.conversations()) {
            DevMessage message;
            // Picks a sender other than maya, so the message counts as written by someone else.
            // With several such members the last one wins.
            for (const qint64 member : conversation.memberIds)
                if (store.member(member)->userName != QLatin1String("maya"))
                    message.userId = member;
            message.text = QStringLiteral("<p>look <img src=\"%1\"></p>").arg(htmlUrl);
            store.postMessage(id, message);
        }
        QVERIFY(rig.settle());
        QVERIFY(rig.shell().contactInfoPanel()->isVisible());
        // Drawing the window makes the widgets ask for their pictures. The waits below let the
        // loads finish, and the second grab then draws the loaded pictures, which is the moment
        // when a nested file would be read.
        rig.window.grab();
        MessengerImageCache& cache = MessengerImageCache::instance();
        // Waiting for this very picture shows that the one inside the HTML message was fetched and
        // decoded, not just skipped. Only then does an unopened canary mean something.
        QTRY_VERIFY_WITH_TIMEOUT(cache.state(htmlUrl) == MessengerImageCache::State::loaded, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(cache.inFlightCount(), 0, 20000);
        QVERIFY(cache.entryCount() > 2);
        rig.window.grab();
        QVERIFY(!probe.canaryOpened());
    }

    // A start that never opens the settings or the help section never builds their pages; the
    // first visit builds each once, fed and wired like the others.
    void settingsAndSupportAreBuiltOnFirstVisit()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        QVERIFY(rig.poll());
        // Searched with findChild and not through supportCenter(), because that accessor gives a
        // page even before the first visit, as helpSectionShowsTheSupportCentre relies on.
        QVERIFY(!rig.shell().findChild<AudioSettingsPage*>());
        QVERIFY(!rig.shell().findChild<SupportCenterPage*>());

        QTest::mouseClick(rig.shell().sidebar()->itemButtons().at(int(WorkspaceSection::settings)), Qt::LeftButton);
        QVERIFY(rig.settle());
        auto* settings = rig.shell().findChild<AudioSettingsPage*>();
        QVERIFY(settings);
        QTRY_VERIFY(settings->isVisible());
        QVERIFY(!rig.shell().findChild<SupportCenterPage*>());
        QSignalSpy locale(rig.page.data(), &MessengerWorkspacePage::localeChangeRequested);
        AppLocale arabic;
        arabic.languageCode = QStringLiteral("ar");
        // Emitted by the page that was built late: the signal reaches the workspace page only if
        // the connections were made along with it.
        Q_EMIT settings->localeChanged(arabic);
        QCOMPARE(locale.size(), 1);

        QTest::mouseClick(rig.shell().sidebar()->itemButtons().at(int(WorkspaceSection::helpSupport)), Qt::LeftButton);
        QVERIFY(rig.settle());
        auto* support = rig.shell().findChild<SupportCenterPage*>();
        QVERIFY(support);
        QTRY_VERIFY(support->isVisible());
        QVERIFY(!settings->isVisible());
        // The support page needs the session's token to load its tickets. Built after sign-in, it
        // must be given the token when it is made and not wait for the next change.
        QCOMPARE(support->props().token, rig.rig.auth.token());
        QTRY_VERIFY(!support->state()->tickets().isEmpty());

        QTest::mouseClick(rig.shell().sidebar()->itemButtons().at(int(WorkspaceSection::settings)), Qt::LeftButton);
        QVERIFY(rig.settle());
        QTRY_VERIFY(settings->isVisible());
        // Going back shows the same page again. A count of two would mean that a visit builds a
        // new page and leaves the old one behind.
        QCOMPARE(rig.shell().findChildren<AudioSettingsPage*>().size(), 1);
        QCOMPARE(rig.shell().findChildren<SupportCenterPage*>().size(), 1);
    }

    // The help section shows the support centre, handed the session's token and the look on
    // every rebuild: the same token again loads nothing, another account's token reloads.
    void helpSectionShowsTheSupportCentre()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        SupportCenterPage* support = rig.shell().supportCenter();
        QVERIFY(!support->isVisible());
        QCOMPARE(support->props().token, rig.rig.auth.token());
        // The list requests, not those of one ticket.
        const auto listLoads = [&rig] {
            std::vector<DevServerRequest> lists;
            for (const DevServerRequest& request : rig.rig.dev().requestsFor(QStringLiteral("supportTickets")))
                if (request.routeId.isEmpty())
                    lists.push_back(request);
            return lists;
        };
        const auto ticketLoads = [&listLoads] { return listLoads().size(); };
        QCOMPARE(ticketLoads(), size_t(0));  // nothing before it is shown

        QTest::mouseClick(rig.shell().sidebar()->itemButtons().at(int(WorkspaceSection::helpSupport)), Qt::LeftButton);
        QTRY_VERIFY(support->isVisible());
        QTRY_VERIFY(!support->state()->tickets().isEmpty());
        QCOMPARE(ticketLoads(), size_t(1));
        QVERIFY(rig.poll());
        QVERIFY(rig.poll());
        // Two polls and a change of look each hand the same token to the page again. The count
        // below has to stay at one, or every poll would reload the tickets.
        rig.page->setValues(AppThemeMode::dark, AppLocale{}, AppSettings{}, true);
        QTRY_VERIFY(support->props().isDark);
        QVERIFY(rig.settle());
        QCOMPARE(ticketLoads(), size_t(1));

        // Another account brings another token while the page is on screen, so the tickets of the
        // first member must be replaced without the user asking.
        QVERIFY(rig.rig.signIn(QStringLiteral("sam")));
        QVERIFY(rig.settle());
        QTRY_COMPARE(ticketLoads(), size_t(2));
        const DevServerRequest reload = listLoads().back();
        // Counting requests isn't enough: a reload sent with the old token would bring the
        // previous member's tickets again.
        QCOMPARE(QString::fromUtf8(reload.header("x-auth-token")), rig.rig.auth.token());
        QCOMPARE(support->props().token, rig.rig.auth.token());
    }

    // Questions are dialogs that are open()ed and awaited; one whose page goes answers no.
    void confirmationsAreAwaited()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        ConnectedAccountsDialog* dialog = rig.openAccounts();
        QVERIFY(dialog);
        ConnectedAccountTile* removable = nullptr;
        for (ConnectedAccountTile* tile : dialog->tiles()) {
            if (tile->removeButton())
                removable = tile;
        }
        QVERIFY(removable);
        // The count before the question, compared after Cancel to show that a declined removal
        // never reaches the server.
        const size_t asked = rig.rig.dev().requestsFor(QStringLiteral("userConnectedAccountsRemove")).size();
        QTest::mouseClick(removable->removeButton(), Qt::LeftButton);
        auto* confirm = qobject_cast<MessengerConfirmDialog*>(QApplication::activeModalWidget());
        QTRY_VERIFY((confirm = qobject_cast<MessengerConfirmDialog*>(QApplication::activeModalWidget())));
        QCOMPARE(confirm->parentWidget(), dialog);
        // Each open dialog dims the window behind it, and the dialog it was opened from, until
        // it closes.
        QCOMPARE(rig.window.findChildren<ModalScrim*>(Qt::FindDirectChildrenOnly).size(), 2);
        QCOMPARE(dialog->findChildren<ModalScrim*>(Qt::FindDirectChildrenOnly).size(), 1);
        QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!qobject_cast<MessengerConfirmDialog*>(QApplication::activeModalWidget()));
        // Only the shade of the accounts dialog is left: cancelling the question takes away what
        // the question had added and nothing else.
        QTRY_COMPARE(rig.window.findChildren<ModalScrim*>().size(), 1);
        QVERIFY(dialog->findChildren<ModalScrim*>().isEmpty());
        QCOMPARE(rig.rig.dev().requestsFor(QStringLiteral("userConnectedAccountsRemove")).size(), asked);
        QVERIFY(rig.page->accountsDialog());

        // Held by both sides, because the answer arrives after the coroutine's caller has moved on
        // and, in this case, after the page is gone.
        auto answer = std::make_shared<std::optional<bool>>();
        [](WorkspaceUiHost* host, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            *out = co_await host->confirm({QStringLiteral("Delete"), QStringLiteral("Sure?"), QStringLiteral("Delete")});
        }(rig.page->uiHost(), answer);
        QTRY_VERIFY(qobject_cast<MessengerConfirmDialog*>(QApplication::activeModalWidget()));
        // The page goes while its question is still open. The waiting coroutine must nevertheless
        // resume, with the answer no: if it never did, its caller would hang, and a yes would
        // delete something that nobody confirmed.
        delete rig.page;
        QTRY_VERIFY(answer->has_value());
        QCOMPARE(**answer, false);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A dialog opened with nothing focused (a reader pressing "Choose GIF" through the tree),
    // or whose opener went while it was open (the picker closed), hands the keyboard to a
    // control of the window that is seen: never nowhere.
    void aDialogLeavesTheKeyboardOnASeenControl_data()
    {
        QTest::addColumn<bool>("openerHidden");
        QTest::newRow("nothing focused") << false;
        QTest::newRow("opener hidden meanwhile") << true;
    }
    void aDialogLeavesTheKeyboardOnASeenControl()
    {
        QFETCH(bool, openerHidden);
        PageRig rig;
        QVERIFY(rig.settle());
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        auto* opener = new QPushButton(QStringLiteral("Choose GIF"), &rig.window);
        opener->setGeometry(10, 10, 80, 30);
        opener->show();
        // Sets up the two starting points: the opener has the keyboard, or nothing has it.
        if (openerHidden) opener->setFocus(Qt::TabFocusReason);
        else if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        QPointer<QDialog> shown;
        const auto result = runPlainDialog(rig.page->uiHost(), shown);
        QTRY_VERIFY(shown && shown->isVisible());
        // Hidden while the dialog is open, so the widget that had the focus before can't take it
        // back when the dialog closes.
        if (openerHidden) opener->hide();
        shown->reject();
        QTRY_VERIFY(result->has_value());
        // The keyboard returns together with the window's activation, which the window system may
        // deliver late; hence the longer limit. Checking window() rules out a control of some
        // other window.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() && QApplication::focusWidget()->window() == &rig.window,
                                 15000);
        QVERIFY(QApplication::focusWidget()->isVisible());
    }

    // The snack telling that a message was copied leaves that message in sight, as it leaves
    // the composer free.
    void aSnackKeepsItsMessageInSight()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        MessageListView* messages = rig.shell().conversationPage()->messageList();
        const int last = messages->model()->rowCount() - 1;
        QVERIFY(last >= 0);
        const ChatMessage* message = messages->model()->messageAt(last);
        // A message without text to copy, such as a bare picture, would offer no Copy action to
        // press.
        QVERIFY(message && !MessageMenuRules::copyText(*message).isEmpty());
        QTRY_VERIFY(messages->rowRect(last).intersects(messages->viewport()->rect()));
        // Only the visible part of the row counts: a tall message may reach past the viewport, and
        // what is scrolled away can't be covered.
        const QRect row = messages->rowRect(last).intersected(messages->viewport()->rect());
        // Row, snack and composer have different parents, so all three are turned into screen
        // coordinates before they are compared.
        const QRect rowOnScreen(messages->viewport()->mapToGlobal(row.topLeft()), row.size());
        Q_EMIT messages->messageMenuRequested(*message, QRect(rowOnScreen.center(), QSize(4, 4)));
        QToolButton* copy = nullptr;
        // Repeats the search until the menu has appeared. The buttons share one object name, so
        // the accessible name tells them apart, and hidden buttons are passed over.
        QTRY_VERIFY(copy = [&]() -> QToolButton* {
            for (QToolButton* button : rig.window.findChildren<QToolButton*>(QStringLiteral("messageMenuAction")))
                if (button->isVisible() && button->accessibleName() == QStringLiteral("Copy"))
                    return button;
            return nullptr;
        }());
        copy->click();
        SnackBarHost* bars = rig.shell().snackBars();
        QTRY_VERIFY(bars->isShowing());
        QCOMPARE(bars->message(), AppTranslations::text(QStringLiteral("message_copied")));
        const QRect snack(bars->mapToGlobal(QPoint(0, 0)), bars->size());
        QVERIFY2(!snack.intersects(rowOnScreen), qPrintable(QStringLiteral("snack at %1,%2").arg(snack.x()).arg(snack.y())));
        QLineEdit* composer = rig.shell().conversationPage()->findChild<QLineEdit*>(QStringLiteral("composerField"));
        QVERIFY(composer);
        QVERIFY(!snack.intersects(QRect(composer->mapToGlobal(QPoint(0, 0)), composer->size())));
    }

    // After a call the workspace reloads with the selection kept (so does Refresh): the open
    // conversation stays on screen meanwhile, and the keyboard stays on the contact panel's
    // control it was on, never falling to the window's first control.
    void aReloadKeepsTheKeyboardOnTheContactPanel()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        ContactInfoPanel* panel = rig.shell().contactInfoPanel();
        // The call tile is the control that has the keyboard when a call starts from the panel,
        // which makes it the one to come back to after the call.
        QWidget* call = nullptr;
        QTRY_VERIFY((call = panel->findChild<QWidget*>(QStringLiteral("callTile"))) && call->isVisible());
        call->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), call);
        const QString open = rig.fields().activeConversationId.value_or(QString());
        QStringList elsewhere;
        bool closed = false;
        // The recorder notes each stop of the focus outside the panel, including one too brief for
        // a check at the end to see. A moment with no focused widget at all is let through, as the
        // tile may be replaced during the reload.
        connect(qApp, &QApplication::focusChanged, &rig.window, [&](QWidget*, QWidget* now) {
            if (now && !panel->isAncestorOf(now))
                elsewhere << QString::fromLatin1(now->metaObject()->className()) + QLatin1Char('/') + now->objectName();
        });
        // Looks at the state after each change, since a conversation that is closed and reopened
        // during the reload would flicker on screen and yet look right at the end.
        connect(&rig.state(), &WorkspaceState::changed, &rig.window, [&] {
            if (!rig.fields().activeConversation)
                closed = true;
        });
        rig.state().loading().loadWorkspaceData(true);
        QVERIFY(rig.settle());
        QTRY_VERIFY(rig.fields().activeConversation.has_value());
        QCOMPARE(rig.fields().activeConversationId.value_or(QString()), open);
        QVERIFY2(elsewhere.isEmpty(), qPrintable(elsewhere.join(QLatin1String(", "))));
        QVERIFY(!closed);
        // Compared by object name and not by pointer, because the reload may rebuild the panel
        // with a new call tile in the old one's place.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && focused->objectName() == QStringLiteral("callTile") && focused->isVisible());
    }

    // An error set on the state shows in the snack bar at once, with no waiting, while the
    // conversation page gets it with the next rebuild; hence QTRY for the props only. The bar is
    // not persistent, so it doesn't stay until someone closes it.
    void inlineErrorsShowAsSnackBars()
    {
        PageRig rig;
        QVERIFY(rig.settle());
        rig.state().showInlineError(QStringLiteral("Something failed."));
        SnackBarHost* bars = rig.shell().snackBars();
        QVERIFY(bars->isShowing());
        QCOMPARE(bars->message(), QStringLiteral("Something failed."));
        QVERIFY(!bars->isPersistent());
        QTRY_COMPARE(rig.shell().conversationPage()->props().errorMessage, std::optional<QString>(QStringLiteral("Something failed.")));
    }

    // A call still ringing when the program quits, or when the workspace goes, is cancelled on
    // the server (it would ring on at the other side), once. Quitting waits for it; a
    // workspace that goes lets it go on after it.
    void callIsHungUpWhenTheProgramGoes_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("the program quits") << true;
        QTest::newRow("the workspace goes") << false;
    }
    void callIsHungUpWhenTheProgramGoes()
    {
        QFETCH(bool, quit);
        PageRig rig;
        QVERIFY(rig.settle());
        const QString lena = QString::number(rig.rig.dev().memberId(QStringLiteral("lena")));
        rig.state().steps<WorkspaceOutgoingCallSteps>().startAudioCall(lena);
        CallSessionPage* screen = nullptr;
        // Waits for the call's id and not just for the screen. The id comes with the server's
        // answer, and without it there is no call on the server to look up or cancel.
        QVERIFY(QTest::qWaitFor([&] {
            screen = rig.page->findChild<CallSessionPage*>();
            return screen && screen->isVisible() && !screen->controller()->seed().callId().isEmpty();
        }, VelmorTest::patienceMs));
        // Copied here because the screen and its controller go with the page, while the id is
        // needed at the very end.
        const QString callId = screen->controller()->seed().callId();
        const auto cancels = [&rig] { return rig.rig.dev().requestsFor(QStringLiteral("chatCallCancel")).size(); };
        QCOMPARE(cancels(), size_t(0));
        if (quit) {
            // Emits the program's quit signal directly, without ending the program. The handlers
            // run inside this call, so the cancel has to have reached the server when it returns,
            // and the next check doesn't wait.
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
            QCOMPARE(cancels(), size_t(1));
        }
        // Done in both rows. After a quit it shows that the workspace does not cancel the call a
        // second time; otherwise it is what causes the cancel.
        delete rig.page;
        QTRY_COMPARE(cancels(), size_t(1));
        // Leaves time for a second cancel to arrive. Without the pause, the check that there is
        // just one could run too early to see it.
        QTest::qWait(100);
        QCOMPARE(cancels(), size_t(1));
        // Read from the server's store: the request was not only received but took effect on the
        // call that was started.
        const DevCall* call = rig.rig.dev().store().call(callId.toLongLong());
        QVERIFY(call);
        QCOMPARE(call->status, QStringLiteral("canceled"));
    }
};

// The moc file is included at the end because the class with Q_OBJECT is declared in this .cpp and
// not in a header; its meta-object code needs the full class before it.
QTEST_MAIN(TstMessengerWorkspacePage)
#include "tst_messenger_workspace_page.moc"
