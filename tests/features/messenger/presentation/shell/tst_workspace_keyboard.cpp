#include "core/network/api_logger.h"
#include "features/auth/presentation/pages/login_preview_page.h"
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_view.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/conversation_search_field.h"
#include "features/messenger/presentation/conversations/message_composer.h"
#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_list_view.h"
#include "features/messenger/presentation/conversations/story_tile_button.h"
#include "features/messenger/presentation/message_menu/message_menu_overlay.h"
#include "features/messenger/presentation/navigation/connected_accounts_dialog.h"
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar.h"
#include "features/messenger/presentation/shared/reading_order_focus.h"
#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/navigation/navigation_sidebar_item.h"
#include "features/messenger/presentation/pickers/emoji_picker_panel.h"
#include "features/messenger/presentation/settings/audio_settings_page.h"
#include "features/messenger/presentation/settings/settings_section_tile.h"
#include "features/messenger/presentation/shell/workspace_section.h"
#include "features/messenger/presentation/support/support_center_page.h"
#include "features/messenger/presentation/support/support_center_state.h"
#include "support/accessibility_walk.h"
#include "support/await_task.h"
#include "support/workspace_page_rig.h"
#include "translations/app_translations.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>
#include "support/patient_waits.h"

namespace {

struct KeyboardRig : WorkspacePageRig {
    explicit KeyboardRig(const QString& language = QStringLiteral("en"), QSize size = QSize(1440, 900),
                         QMap<QString, QString> preferences = {})
        : WorkspacePageRig({.size = size, .locale = AppLocale::fromName(language), .storedPreferences = preferences})
    {
        QApplication::setActiveWindow(&window);
    }
    bool settle() { return WorkspacePageRig::settle() && QTest::qWaitForWindowActive(&window); }
    // Which column of the shell holds `w`: 0 sidebar, 1 list, 2 conversation, 3 contact panel.
    int columnOf(const QWidget* w)
    {
        const QList<const QWidget*> columns{shell().sidebar(), shell().conversationList(), shell().conversationPage(),
                                            shell().contactInfoPanel()};
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i] == w || columns[i]->isAncestorOf(w))
                return i;
        return -1;
    }
    QLineEdit* composer() { return shell().conversationPage()->findChild<QLineEdit*>(QStringLiteral("composerField")); }
    QString describe(const QWidget* w)
    {
        return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName() + QLatin1Char('/')
               + w->accessibleName();
    }
    bool openSection(WorkspaceSection section)
    {
        shell().sidebar()->itemButtons().at(int(section))->click();
        if (!QTest::qWaitFor([&] { return state().fields().selectedSectionIndex == int(section); }, VelmorTest::patienceMs) || !settle())
            return false;
        // The support centre loads its tickets and the open one on its own; its controls are
        // rebuilt when they arrive.
        if (section == WorkspaceSection::helpSupport)
            return QTest::qWaitFor([&] {
                const SupportCenterState* support = shell().supportCenter() ? shell().supportCenter()->state() : nullptr;
                return support && !support->isLoading() && !support->isLoadingMore() && !support->isDetailsLoading();
            }, VelmorTest::patienceMs) && settle();
        return true;
    }
    // Every section after the chats, then every settings page, in turn; `each` is told where.
    bool walkSections(const std::function<void(const QString&, WorkspaceSection)>& each)
    {
        for (WorkspaceSection section : {WorkspaceSection::calls, WorkspaceSection::contacts, WorkspaceSection::helpSupport}) {
            if (!openSection(section))
                return false;
            QTest::qWait(150);
            each(QStringLiteral("section %1").arg(int(section)), section);
        }
        if (!openSection(WorkspaceSection::settings))
            return false;
        AudioSettingsPage* settings = shell().settingsPage();
        for (int i = 0; i < 5; ++i) {
            settings->tile(AudioSettingsPage::Section(i))->click();
            if (!QTest::qWaitFor([&] { return settings->currentSection() == AudioSettingsPage::Section(i); }, VelmorTest::patienceMs))
                return false;
            QTest::qWait(100);
            each(QStringLiteral("settings %1").arg(i), WorkspaceSection::settings);
        }
        return true;
    }
    // The keyboard on every stop of the shell in turn (a list it reaches keeps its current
    // row); whatever else then reports the focus to a screen reader.
    QStringList strayFocusAtEveryStop(const QString& where)
    {
        QStringList faults;
        const QList<QWidget*> stops = ReadingOrderFocus::stops(&shell());
        if (stops.isEmpty())
            faults << where + QStringLiteral(": no stops");
        for (QWidget* stop : stops) {
            stop->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != stop && !stop->isAncestorOf(QApplication::focusWidget()))
                faults << where + QStringLiteral(": cannot focus ") + describe(stop);
            for (const QString& node : AccessibilityWalk::strayFocus())
                faults << where + QStringLiteral(": focus on ") + describe(stop) + QStringLiteral(", and also on ") + node;
        }
        return faults;
    }
};

// Draws no text caret, so a field's look with the keyboard differs from without it only by what
// marks the focus.
class NoCaretStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return metric == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Where the ring of `stop` may be drawn, in `top`'s coordinates: round it, or, for a text field
// held by a frame or bar of its own (the search pill, the composer), round that holder.
QRect ringArea(QWidget* stop, QWidget* top)
{
    QWidget* area = stop;
    if (QWidget* holder = stop->parentWidget(); holder && qobject_cast<QLineEdit*>(stop)
        && holder->height() <= stop->height() + 30 && holder->width() <= stop->width() + 240)
        area = holder;
    return QRect(area->mapTo(top, QPoint(0, 0)), area->size()).adjusted(-4, -4, 4, 4);
}

// The picker opened again from its button by the keyboard, on the tab named `tab`.
bool reopenOn(QAbstractButton* emoji, EmojiPickerPanel* picker, const QString& tab)
{
    emoji->setFocus(Qt::TabFocusReason);
    QTest::keyClick(emoji, Qt::Key_Space);
    if (!QTest::qWaitFor([picker] { return picker->isVisible(); }, VelmorTest::patienceMs))
        return false;
    for (QAbstractButton* button : picker->findChildren<QAbstractButton*>())
        if (button->isCheckable() && button->text().contains(tab))
            button->click();
    return true;
}


// The shown button inside `area` whose accessible name starts with `name`, or by object name.
QAbstractButton* shownButton(QWidget* area, const QString& name)
{
    for (QAbstractButton* button : area->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled()
            && (button->objectName() == name || button->accessibleName().startsWith(name)))
            return button;
    return nullptr;
}

// The shown dialog, or null.
QDialog* shownDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The shown confirmation dialog, or null.
QDialog* shownConfirmation()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("confirmDialog") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

} // namespace

class TstWorkspaceKeyboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    void tabFollowsTheReadingOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("left to right") << QStringLiteral("en");
        QTest::newRow("right to left") << QStringLiteral("ar");
    }
    // Sidebar, list, conversation (the composer last in it), contact panel; every stop a
    // control a member can see and name, and Tab itself walks the same way round.
    void tabFollowsTheReadingOrder()
    {
        QFETCH(QString, language);
        KeyboardRig rig(language);
        QVERIFY(rig.settle());
        const QList<QWidget*> stops = ReadingOrderFocus::stops(&rig.shell());
        QVERIFY(stops.size() > 10);
        int column = 0;
        int composerAt = -1;
        for (int i = 0; i < stops.size(); ++i) {
            QWidget* stop = stops[i];
            const int at = rig.columnOf(stop);
            QVERIFY2(at >= column, qPrintable(rig.describe(stop)));
            column = at;
            QVERIFY2(!qobject_cast<QScrollArea*>(stop), qPrintable(rig.describe(stop)));
            QVERIFY2(stop->isVisible(), qPrintable(rig.describe(stop)));
            if (stop == rig.composer())
                composerAt = i;
        }
        QCOMPARE(rig.columnOf(stops.first()), 0);
        QCOMPARE(rig.columnOf(stops.last()), 3);
        // The composer closes the conversation column.
        QVERIFY(composerAt > 0);
        QVERIFY(rig.columnOf(stops.value(composerAt + 1)) != 2 || stops.value(composerAt + 1)->objectName().startsWith(u"composer"));

        // Tab from the last stop of the sidebar reaches the list's search field.
        QWidget* lastOfSidebar = nullptr;
        for (QWidget* stop : stops)
            if (rig.columnOf(stop) == 0)
                lastOfSidebar = stop;
        QVERIFY(lastOfSidebar);
        lastOfSidebar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), stops.at(stops.indexOf(lastOfSidebar) + 1));
        QCOMPARE(rig.columnOf(QApplication::focusWidget()), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), lastOfSidebar);

        // Every stop Tab reaches is in sight: one scrolled away (a story of the strip) is
        // scrolled into view, whichever way the strip reads.
        for (int i = 0; i < stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            for (QWidget* up = focused->parentWidget(); up && up != &rig.shell(); up = up->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(up)) {
                    const QRect at(focused->mapTo(area->viewport(), QPoint(0, 0)), focused->size());
                    QVERIFY2(area->viewport()->rect().contains(at), qPrintable(rig.describe(focused)));
                }
        }
    }

    // Wherever the keyboard is, only that control (and the current row of a focused list) tells
    // a screen reader it has the focus: no other list's current row, no scroll area's inside;
    // in every section, every settings page and every picker tab.
    void onlyTheFocusedControlReportsFocus()
    {
        KeyboardRig rig;
        QVERIFY(rig.settle());
        // The window's first focus is a control, not a scroll area holding controls.
        QTRY_VERIFY(QApplication::focusWidget());
        QVERIFY2(ReadingOrderFocus::stops(&rig.shell()).contains(QApplication::focusWidget()),
                 qPrintable(rig.describe(QApplication::focusWidget())));
        // The list takes the keyboard on the open conversation, and that row reports it.
        auto* list = rig.shell().conversationList()->findChild<ConversationListView*>();
        QVERIFY(list);
        QCOMPARE(list->accessibleName(), AppTranslations::text(QStringLiteral("chats")));
        list->setFocus(Qt::TabFocusReason);
        QVERIFY(list->currentIndex().data(ConversationListModel::selectedRole).toBool());
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(list)->focusChild();
        QVERIFY(row && row->state().focused);

        QStringList faults = rig.strayFocusAtEveryStop(QStringLiteral("chats"));

        QAbstractButton* emoji = nullptr;
        for (QAbstractButton* button : rig.shell().conversationPage()->findChildren<QAbstractButton*>())
            if (button->accessibleName() == QStringLiteral("Emoji") && button->isVisible())
                emoji = button;
        QVERIFY(emoji);
        emoji->click();
        EmojiPickerPanel* picker = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            picker = rig.window.findChild<EmojiPickerPanel*>();
            return picker && picker->isVisible();
        }, VelmorTest::patienceMs));
        for (const QString& tab : {QStringLiteral("Emoji"), QStringLiteral("Stickers"), QStringLiteral("GIFs")}) {
            for (QAbstractButton* button : picker->findChildren<QAbstractButton*>())
                if (button->text() == tab && button->isCheckable())
                    button->click();
            QTest::qWait(150);
            faults << rig.strayFocusAtEveryStop(QStringLiteral("picker ") + tab);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

        QVERIFY(rig.walkSections([&](const QString& where, WorkspaceSection section) {
            faults << rig.strayFocusAtEveryStop(where);
            // The list is named after the section it lists.
            if (section == WorkspaceSection::contacts && list->accessibleName() != AppTranslations::text(QStringLiteral("contacts")))
                faults << where + QStringLiteral(": the list is named ") + list->accessibleName();
        }));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Wherever the keyboard is, that control is drawn as focused: in every section and settings
    // page, in either direction of reading.
    void everyStopIsDrawnFocused_data() { tabFollowsTheReadingOrder_data(); }
    void everyStopIsDrawnFocused()
    {
        QFETCH(QString, language);
        const QString styleName = QApplication::style()->name();
        QApplication::setStyle(new NoCaretStyle(QStyleFactory::create(styleName)));
        const auto restore = qScopeGuard([styleName] { QApplication::setStyle(styleName); });
        // Recent emoji to walk through.
        KeyboardRig rig(language, QSize(1440, 900),
                        {{QStringLiteral("emoji_picker_recents"), QStringLiteral("[\"\U0001F600\",\"\U0001F389\"]")}});
        QVERIFY(rig.settle());
        QStringList undrawn;
        // Every stop of `area` in turn, reached by Tab (which scrolls a stop out of sight into view).
        const auto checkWithin = [&](QWidget* area, const QString& where) {
            const QList<QWidget*> stops = ReadingOrderFocus::stops(area);
            if (stops.isEmpty())
                undrawn << where + QStringLiteral(": no stops");
            for (int i = 0; i < stops.size(); ++i) {
                if (i == 0) stops[i]->setFocus(Qt::TabFocusReason);
                else QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* stop = QApplication::focusWidget();
                if (!stop)
                    continue;
                QWidget* top = stop->window();
                const QRect around = ringArea(stop, top);
                const QImage focused = top->grab(around).toImage();
                stop->clearFocus();
                if (top->grab(around).toImage() == focused)
                    undrawn << where + QStringLiteral(": ") + rig.describe(stop);
                stop->setFocus(Qt::TabFocusReason);
            }
        };
        const auto check = [&](const QString& where) {
            const QList<QWidget*> stops = ReadingOrderFocus::stops(&rig.shell());
            for (int i = 0; i < stops.size(); ++i) {
                // Reached by Tab, which scrolls a stop out of sight into view.
                if (i == 0) stops[i]->setFocus(Qt::TabFocusReason);
                else QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* stop = QApplication::focusWidget();
                // The ring may be drawn by what holds the control, around it.
                const QRect around = ringArea(stop, &rig.window);
                const QImage focused = rig.window.grab(around).toImage();
                stop->clearFocus();
                if (rig.window.grab(around).toImage() == focused)
                    undrawn << where + QStringLiteral(": ") + rig.describe(stop);
                stop->setFocus(Qt::TabFocusReason);
            }
        };
        check(QStringLiteral("chats"));
        // The picker's tabs, each with its own controls.
        auto* emoji = rig.shell().conversationPage()->findChild<QAbstractButton*>(QStringLiteral("composerEmoji"));
        emoji->click();
        EmojiPickerPanel* picker = nullptr;
        QTRY_VERIFY((picker = rig.window.findChild<EmojiPickerPanel*>()) && picker->isVisible());
        for (const QString& tab : {QStringLiteral("Emoji"), QStringLiteral("Stickers"), QStringLiteral("GIFs")}) {
            for (QAbstractButton* button : picker->findChildren<QAbstractButton*>())
                if (button->isCheckable() && button->text().contains(tab))
                    button->click();
            QTest::qWait(150);
            for (QWidget* stop : ReadingOrderFocus::stops(picker)) {
                const QRect around = ringArea(stop, &rig.window);
                stop->setFocus(Qt::TabFocusReason);
                const QImage focused = rig.window.grab(around).toImage();
                stop->clearFocus();
                if (rig.window.grab(around).toImage() == focused)
                    undrawn << QStringLiteral("picker ") + tab + QStringLiteral(": ") + rig.describe(stop);
            }
        }
        QTest::keyClick(emoji, Qt::Key_Escape);
        // The accounts dialog, from its first stop (its Close) on.
        Q_EMIT rig.shell().sidebar()->accountsRequested();
        QTRY_VERIFY(rig.page->accountsDialog() && rig.page->accountsDialog()->isVisible());
        QTRY_VERIFY(rig.page->accountsDialog()->findChild<QWidget*>(QStringLiteral("connectedAccountTile")));
        QApplication::setActiveWindow(rig.page->accountsDialog());
        QTRY_COMPARE(QApplication::activeWindow(), rig.page->accountsDialog());
        checkWithin(rig.page->accountsDialog(), QStringLiteral("accounts"));
        rig.page->accountsDialog()->reject();
        // A story someone else posted, with its reply field.
        StoryTileButton* story = nullptr;
        for (StoryTileButton* tile : rig.window.findChildren<StoryTileButton*>())
            if (!story && tile->isVisible() && tile->values().kind == StoryTileButton::Kind::story
                && tile->accessibleName() != AppTranslations::text(QStringLiteral("my_story")))
                story = tile;
        QVERIFY(story);
        story->click();
        QDialog* viewer = nullptr;
        QTRY_VERIFY((viewer = shownDialog()));
        QTRY_VERIFY(viewer->findChild<QLineEdit*>(QStringLiteral("storyReplyField")));
        QApplication::setActiveWindow(viewer);
        QTRY_COMPARE(QApplication::activeWindow(), viewer);
        checkWithin(viewer, QStringLiteral("story"));
        viewer->reject();
        QVERIFY(rig.walkSections([&](const QString& where, WorkspaceSection) { check(where); }));
        QVERIFY2(undrawn.isEmpty(), qPrintable(undrawn.join(QLatin1Char('\n'))));
    }

    // The sign-in's stops, "Show password" among them, are drawn focused too.
    void signInStopsAreDrawnFocused()
    {
        const QString styleName = QApplication::style()->name();
        QApplication::setStyle(new NoCaretStyle(QStyleFactory::create(styleName)));
        const auto restore = qScopeGuard([styleName] { QApplication::setStyle(styleName); });
        WorkspaceRig rig{QStringLiteral("maya"), {}, false};
        awaitTask(rig.auth.signOut());
        LoginPreviewPage page{&rig.auth};
        page.setValues(AppThemeMode::light, AppLocale{}, AppSettings{}, false);
        page.resize(1440, 900);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QStringList undrawn;
        bool eye = false;
        for (QWidget* stop : ReadingOrderFocus::stops(&page)) {
            eye = eye || stop->objectName() == QStringLiteral("visibilityToggle");
            const QRect around = ringArea(stop, &page);
            stop->setFocus(Qt::TabFocusReason);
            const QImage focused = page.grab(around).toImage();
            stop->clearFocus();
            if (page.grab(around).toImage() == focused)
                undrawn << stop->metaObject()->className() + QStringLiteral("/") + stop->objectName() + QStringLiteral("/")
                               + stop->accessibleName();
        }
        QVERIFY(eye);
        QVERIFY2(undrawn.isEmpty(), qPrintable(undrawn.join(QLatin1Char('\n'))));
    }

    // The contact card of a narrow window and a photo opened from its message: closing either
    // gives the keyboard back to what opened it.
    void focusReturnsAfterTheContactCardAndAPhoto()
    {
        KeyboardRig rig(QStringLiteral("en"), QSize(900, 700));
        QVERIFY(rig.settle());
        // The card opens from the header's more menu, its first entry.
        auto* opener = rig.shell().conversationPage()->findChild<QAbstractButton*>(QStringLiteral("conversationMoreActions"));
        QVERIFY(opener && opener->isVisible());
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Space);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(rig.shell().contactInfoDialog() && rig.shell().contactInfoDialog()->isVisible());
        rig.shell().contactInfoDialog()->activateWindow();
        rig.shell().contactInfoDialog()->setFocus();
        // Without a window manager to hand the window back its focus, the window keeps none.
        opener->clearFocus();
        rig.shell().contactInfoDialog()->reject();
        QTRY_COMPARE(QApplication::focusWidget(), opener);

        MessageListView* list = rig.shell().conversationPage()->messageList();
        list->setFocus(Qt::TabFocusReason);
        Q_EMIT list->imageActivated(QStringLiteral("https://example.com/photo.png"));
        QDialog* viewer = nullptr;
        QTRY_VERIFY((viewer = qobject_cast<QDialog*>(QApplication::activeModalWidget())));
        QApplication::setActiveWindow(viewer);
        list->clearFocus();
        viewer->reject();
        QTRY_COMPARE(QApplication::focusWidget(), list);
    }

    // A narrow window shows the list or the conversation: going back from the conversation
    // puts the keyboard on the list, at the open conversation; choosing another from the list
    // puts it in that conversation's composer once it may be written in, not at the sidebar's
    // top; the search's shortcut works from the conversation too.
    void keyboardFollowsTheNarrowWindowsColumns()
    {
        KeyboardRig rig(QStringLiteral("ar"), QSize(900, 700));
        QVERIFY(rig.settle());
        auto* back = rig.shell().conversationPage()->findChild<QWidget*>(QStringLiteral("backToChats"));
        QVERIFY(back && back->isVisible());
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Space);
        auto* list = rig.shell().conversationList()->findChild<ConversationListView*>();
        QTRY_VERIFY(list->isVisible() && !rig.shell().conversationPage()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), list);
        QVERIFY(list->currentIndex().data(ConversationListModel::selectedRole).toBool());
        const QString before = rig.state().fields().activeConversationId.value_or(QString());

        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(rig.shell().conversationPage()->isVisible() && !list->isVisible());
        QTRY_VERIFY(rig.state().fields().activeConversation
                    && rig.state().fields().activeConversation->conversationId() != before);
        QTRY_COMPARE(QApplication::focusWidget(), rig.composer());

        // The search's shortcut brings the list, hidden behind the conversation, back to search it.
        QTest::keyClick(rig.composer(), Qt::Key_K, Qt::ControlModifier);
        auto* search = rig.shell().conversationList()->findChild<ConversationSearchField*>();
        QTRY_VERIFY(search->isVisible());
        QVERIFY(search->lineEdit()->hasFocus());
    }

    // The picker from the keyboard: Tab goes from the Emoji button into it, Enter picks an
    // emoji or sends a sticker, and the keyboard is back in the composer for the next words.
    void pickerWorksFromTheKeyboard()
    {
        KeyboardRig rig;
        QVERIFY(rig.settle());
        QLineEdit* field = rig.composer();
        auto* emoji = rig.shell().conversationPage()->findChild<QAbstractButton*>(QStringLiteral("composerEmoji"));
        QVERIFY(field && emoji);
        QTest::keyClicks(field, QStringLiteral("so"));
        emoji->setFocus(Qt::TabFocusReason);
        QTest::keyClick(emoji, Qt::Key_Space);
        EmojiPickerPanel* picker = nullptr;
        QTRY_VERIFY((picker = rig.window.findChild<EmojiPickerPanel*>()) && picker->isVisible());
        QTest::keyClick(emoji, Qt::Key_Tab);
        QVERIFY2(picker->isAncestorOf(QApplication::focusWidget()), qPrintable(rig.describe(QApplication::focusWidget())));

        picker->showEmojiCategory(1);
        QListView* grid = picker->emojiGrid();
        QTRY_VERIFY(grid->isVisible() && grid->model()->rowCount() > 1);
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(field->text().size() > 2);
        const QString typed = field->text();
        QTest::keyClick(grid, Qt::Key_Escape);
        QTRY_VERIFY(!picker->isVisible());
        QVERIFY(field->hasFocus());

        QVERIFY(reopenOn(emoji, picker, QStringLiteral("Stickers")));
        QListWidget* stickers = picker->stickerGrid();
        QTRY_VERIFY(stickers->isVisible() && stickers->count() > 0);
        const qsizetype before = rig.state().fields().activeConversation->messages().size();
        stickers->setFocus(Qt::TabFocusReason);
        stickers->setCurrentRow(0);
        QTest::keyClick(stickers, Qt::Key_Return);
        QTRY_COMPARE(rig.state().fields().activeConversation->messages().size(), before + 1);
        QVERIFY(rig.settle());
        QTRY_VERIFY(!picker->isVisible());
        QCOMPARE(field->text(), typed);
        QVERIFY2(field->hasFocus(), qPrintable(QApplication::focusWidget() ? rig.describe(QApplication::focusWidget()) : QStringLiteral("nothing")));

        // A GIF sent by its address, with Enter in the address field, once the sticker's send
        // is over: the same.
        QTRY_VERIFY(rig.shell().conversationPage()->composer()->rules().sendActive);
        QVERIFY(reopenOn(emoji, picker, QStringLiteral("GIFs")));
        QLineEdit* gif = picker->gifUrlField();
        QTRY_VERIFY(gif->isVisible());
        gif->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(gif, QStringLiteral("https://example.com/wave.gif"));
        QTest::keyClick(gif, Qt::Key_Return);
        QTRY_VERIFY(!picker->isVisible());
        // The words typed go with the GIF as its caption, and the composer is empty after.
        QTRY_COMPARE(field->text(), QString());
        QVERIFY(field->hasFocus());
    }

    // The picker's tab row is one stop, on the chosen tab, from either side; the arrow moves
    // to the next tab and chooses it.
    void pickerTabsAreOneStopOnTheChosenTab()
    {
        KeyboardRig rig;
        QVERIFY(rig.settle());
        auto* emoji = rig.shell().conversationPage()->findChild<QAbstractButton*>(QStringLiteral("composerEmoji"));
        QVERIFY(emoji);
        emoji->setFocus(Qt::TabFocusReason);
        QTest::keyClick(emoji, Qt::Key_Space);
        EmojiPickerPanel* picker = nullptr;
        QTRY_VERIFY((picker = rig.window.findChild<EmojiPickerPanel*>()) && picker->isVisible());
        auto* stickers = picker->findChild<QAbstractButton*>(QStringLiteral("pickerTab1"));
        auto* gifs = picker->findChild<QAbstractButton*>(QStringLiteral("pickerTab2"));
        QVERIFY(stickers && gifs);
        stickers->click();
        QTRY_VERIFY(picker->stickerGrid()->isVisible());
        picker->stickerGrid()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 20 && !QApplication::focusWidget()->objectName().startsWith(u"pickerTab"); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), stickers);
        QTest::keyClick(stickers, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), gifs);
        QTRY_VERIFY(gifs->isChecked() && picker->gifUrlField()->isVisible());
        emoji->setFocus(Qt::TabFocusReason);
        QTest::keyClick(emoji, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), gifs);
    }

    void gridArrowsFollowTheReadingDirection_data() { tabFollowsTheReadingOrder_data(); }
    // In the emoji grid the arrow towards the reading's end goes to the next emoji, the one
    // drawn on that side, in either direction of reading.
    void gridArrowsFollowTheReadingDirection()
    {
        QFETCH(QString, language);
        KeyboardRig rig(language);
        QVERIFY(rig.settle());
        auto* emoji = rig.shell().conversationPage()->findChild<QAbstractButton*>(QStringLiteral("composerEmoji"));
        QVERIFY(emoji);
        emoji->click();
        EmojiPickerPanel* picker = nullptr;
        QTRY_VERIFY((picker = rig.window.findChild<EmojiPickerPanel*>()) && picker->isVisible());
        picker->showEmojiCategory(1);
        QListView* grid = picker->emojiGrid();
        QTRY_VERIFY(grid->isVisible() && grid->model()->rowCount() > 2);
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        const bool rtl = grid->isRightToLeft();
        QCOMPARE(rtl, language == QStringLiteral("ar"));
        const QRect first = grid->visualRect(grid->currentIndex());
        QTest::keyClick(grid, rtl ? Qt::Key_Left : Qt::Key_Right);
        QCOMPARE(grid->currentIndex().row(), 1);
        const QRect second = grid->visualRect(grid->currentIndex());
        QVERIFY(rtl ? second.center().x() < first.center().x() : second.center().x() > first.center().x());
        QTest::keyClick(grid, rtl ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(grid->currentIndex().row(), 0);
    }

    // The messages from the keyboard: the list arrives on the newest one in sight, Up and Down
    // move through them (a screen reader hears each), Enter opens the menu of the one the
    // keyboard is on, Escape closes it and the keyboard is back on that message.
    void messageMenuOpensFromTheKeyboard()
    {
        KeyboardRig rig;
        QVERIFY(rig.settle());
        MessageListView* list = rig.shell().conversationPage()->messageList();
        MessageListModel* model = list->model();
        list->setFocus(Qt::TabFocusReason);
        const int newest = model->rowCount() - 1;
        QCOMPARE(list->currentMessageId(), model->messageAt(newest)->id());
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(list);
        QVERIFY(node->focusChild() && node->focusChild()->state().focused);
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Up);
        const ChatMessage* chosen = model->messageAt(newest - 2);
        QVERIFY(chosen);
        QCOMPARE(list->currentMessageId(), chosen->id());
        QCOMPARE(node->focusChild()->text(QAccessible::Name), list->accessibleTextOfRow(newest - 2));
        QVERIFY(list->rowRect(newest - 2).intersects(list->viewport()->rect()));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentMessageId(), model->messageAt(newest - 1)->id());

        QSignalSpy menu(list, &MessageListView::messageMenuRequested);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu.first().first().value<ChatMessage>().id(), model->messageAt(newest - 1)->id());
        MessageMenuOverlay* overlay = nullptr;
        QTRY_VERIFY((overlay = rig.window.findChild<MessageMenuOverlay*>()) && overlay->isVisible());
        // The keyboard starts on its first control, inside what a screen reader hears as a dialog.
        QVERIFY(overlay->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(QApplication::focusWidget(), ReadingOrderFocus::stops(overlay).first());
        QCOMPARE(QAccessible::queryAccessibleInterface(overlay)->role(), QAccessible::Dialog);
        // Each control the keyboard is on is drawn so.
        for (QWidget* stop : ReadingOrderFocus::stops(overlay)) {
            stop->setFocus(Qt::TabFocusReason);
            const QImage focused = stop->grab().toImage();
            stop->clearFocus();
            QVERIFY2(stop->grab().toImage() != focused, qPrintable(rig.describe(stop)));
        }
        ReadingOrderFocus::stops(overlay).first()->setFocus(Qt::TabFocusReason);
        // Tab goes round the menu's reactions and actions, and stays in it.
        const int stops = int(ReadingOrderFocus::stops(overlay).size());
        QVERIFY(stops > 3);
        for (int i = 0; i < stops + 1; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(overlay->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!rig.window.findChild<MessageMenuOverlay*>() || !rig.window.findChild<MessageMenuOverlay*>()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentMessageId(), model->messageAt(newest - 1)->id());
    }

    // The page taking over from the sign-in, which held no focus by then: the keyboard starts on
    // the page's first control, so the first key goes somewhere.
    void keyboardStartsOnThePageAfterSignIn()
    {
        WorkspaceRig rig{QStringLiteral("maya"), {}, false};
        QWidget window;
        window.resize(1440, 900);
        auto* stack = new QStackedWidget(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        auto* signIn = new QLineEdit;
        stack->addWidget(signIn);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        signIn->setFocus();
        QVERIFY(signIn->hasFocus());
        // The sign-in under way takes the field's focus away.
        signIn->setEnabled(false);
        signIn->clearFocus();
        auto* page = new MessengerWorkspacePage(&rig.auth, rig.services());
        page->setValues(AppThemeMode::light, AppLocale{}, AppSettings{}, false);
        stack->addWidget(page);
        stack->setCurrentWidget(page);
        delete signIn;
        QTRY_VERIFY(QApplication::focusWidget() && page->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(QApplication::focusWidget(), ReadingOrderFocus::stops(page->shell()).first());
    }

    // The key cap names this platform's shortcut, and the shortcut goes to the search.
    void shortcutFocusesTheSearch()
    {
        KeyboardRig rig;
        QVERIFY(rig.settle());
        auto* search = rig.shell().conversationList()->findChild<ConversationSearchField*>();
        QVERIFY(search);
        auto* cap = search->findChild<QLabel*>(QStringLiteral("searchKeyCap"));
        QVERIFY(cap);
        QCOMPARE(cap->text(), QStringLiteral("Ctrl K"));
        QLineEdit* composer = rig.composer();
        composer->setFocus();
        QVERIFY(composer->hasFocus());
        QTest::keyClick(composer, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(search->lineEdit()->hasFocus());
    }

    // Enter presses the focused button, as Space does, wherever it is: in the message menu, the
    // composer, the sidebar, the contact panel and a dialog (where Qt would press the default).
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("name");
        QTest::newRow("menu reaction") << QStringLiteral("menu") << QStringLiteral("reaction");
        QTest::newRow("menu copy") << QStringLiteral("menu") << QStringLiteral("Copy");
        QTest::newRow("menu edit") << QStringLiteral("menu") << QStringLiteral("Edit");
        QTest::newRow("menu delete") << QStringLiteral("menu") << QStringLiteral("Delete");
        QTest::newRow("emoji button") << QStringLiteral("page") << QStringLiteral("composerEmoji");
        QTest::newRow("sidebar entry") << QStringLiteral("sidebar") << QStringLiteral("Settings");
        QTest::newRow("see all") << QStringLiteral("contact") << QStringLiteral("Media");
        QTest::newRow("accounts switch") << QStringLiteral("accounts") << QStringLiteral("switchAccount");
        QTest::newRow("accounts close") << QStringLiteral("accounts") << QStringLiteral("closeAccounts");
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, place);
        QFETCH(QString, name);
        KeyboardRig rig;
        QVERIFY(rig.settle());
        QWidget* area = nullptr;
        if (place == QStringLiteral("menu")) {
            // An own text message, so Edit and Delete are offered.
            const ChatMessage* own = nullptr;
            for (const ChatMessage& m : rig.state().fields().activeConversation->messages())
                if (m.userId() == rig.state().viewerUserId() && !m.message().trimmed().isEmpty())
                    own = &m;
            QVERIFY(own);
            Q_EMIT rig.shell().conversationPage()->messageMenuRequested(
                *own, QRect(rig.window.mapToGlobal(QPoint(700, 500)), QSize(4, 4)));
            QTRY_VERIFY((area = rig.window.findChild<MessageMenuOverlay*>()) && area->isVisible());
        } else if (place == QStringLiteral("page")) {
            area = rig.shell().conversationPage();
        } else if (place == QStringLiteral("sidebar")) {
            area = rig.shell().sidebar();
        } else if (place == QStringLiteral("contact")) {
            area = rig.shell().contactInfoPanel();
        } else if (place == QStringLiteral("accounts")) {
            Q_EMIT rig.shell().sidebar()->accountsRequested();
            QTRY_VERIFY((area = rig.page->accountsDialog()) && area->isVisible());
        }
        QVERIFY(area);
        QAbstractButton* button = nullptr;
        const auto found = [&] {
            button = name == QStringLiteral("reaction") ? qobject_cast<QAbstractButton*>(ReadingOrderFocus::stops(area).value(0))
                                                        : shownButton(area, name);
            return button != nullptr;
        };
        // What arrives after the page (the contact's media, the accounts) is waited for.
        QTRY_VERIFY2(found(), qPrintable(name));
        QApplication::setActiveWindow(area->window());
        int presses = 0;
        connect(button, &QAbstractButton::clicked, this, [&presses] { ++presses; });
        button->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(presses, 1);
        if (QPointer<QAbstractButton> still = button; still && still->isVisible() && still->hasFocus()) {
            QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(presses, 2);
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
    }

    // In "Delete message?" the keyboard on Delete deletes with Enter, though Cancel is the
    // default; on Cancel the message stays.
    void enterOnDeleteDeletesTheMessage_data()
    {
        QTest::addColumn<bool>("onDelete");
        QTest::newRow("delete") << true;
        QTest::newRow("cancel") << false;
    }
    void enterOnDeleteDeletesTheMessage()
    {
        QFETCH(bool, onDelete);
        KeyboardRig rig;
        QVERIFY(rig.settle());
        QString id;
        for (const ChatMessage& m : rig.state().fields().activeConversation->messages())
            if (m.userId() == rig.state().viewerUserId())
                id = m.id();
        QVERIFY(!id.isEmpty());
        const auto present = [&] {
            for (const ChatMessage& m : rig.state().fields().activeConversation->messages())
                if (m.id() == id)
                    return true;
            return false;
        };
        ChatMessage message;
        for (const ChatMessage& m : rig.state().fields().activeConversation->messages())
            if (m.id() == id)
                message = m;
        Q_EMIT rig.shell().conversationPage()->deleteMessageRequested(message);
        QDialog* confirm = nullptr;
        QTRY_VERIFY((confirm = shownConfirmation()));
        auto* button = confirm->findChild<QAbstractButton*>(onDelete ? QStringLiteral("confirmAction")
                                                                     : QStringLiteral("confirmCancel"));
        QVERIFY(button);
        QApplication::setActiveWindow(confirm);
        button->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Return);
        QTRY_VERIFY(!shownConfirmation());
        if (onDelete) {
            QTRY_VERIFY(!present());
        } else {
            QVERIFY(rig.settle());
            QVERIFY(present());
        }
    }

    // Closing a dialog gives the keyboard back to the control that opened it.
    void tabIntoTheListLandsOnTheOpenRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a search") << QStringLiteral("search");
        QTest::newRow("a filter") << QStringLiteral("filter");
    }
    // Tab into the conversation list lands on the open conversation (or, with none shown, the
    // first row), wherever list changes made while the keyboard was elsewhere left its current row.
    void tabIntoTheListLandsOnTheOpenRow()
    {
        QFETCH(QString, change);
        KeyboardRig rig;
        QVERIFY(rig.settle());
        ConversationListPanel* panel = rig.shell().conversationList();
        auto* list = panel->findChild<ConversationListView*>();
        auto* search = panel->findChild<ConversationSearchField*>();
        QVERIFY(list && search);
        const auto tabIn = [&] {
            search->lineEdit()->setFocus(Qt::TabFocusReason);
            for (int i = 0; i < 40 && QApplication::focusWidget() != list; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return QApplication::focusWidget() == list;
        };
        const auto openRow = [&] {
            const QModelIndexList open = list->model()->match(list->model()->index(0, 0), ConversationListModel::selectedRole,
                                                              true, 1, Qt::MatchExactly);
            return open.isEmpty() ? 0 : open.first().row();
        };
        QVERIFY(tabIn());
        QCOMPARE(list->currentIndex().row(), openRow());
        rig.composer()->setFocus(Qt::TabFocusReason);
        // Rows leave the list and come back while the keyboard is in the composer.
        if (change == QStringLiteral("search")) {
            Q_EMIT panel->searchSubmitted(QStringLiteral("Kenji"));
            QTRY_VERIFY(list->model()->rowCount() < 4);
            QVERIFY(rig.settle());
            Q_EMIT panel->searchSubmitted(QString());
        } else {
            Q_EMIT panel->filterSelected(1);
            QTRY_VERIFY(list->model()->rowCount() < 6);
            QVERIFY(rig.settle());
            Q_EMIT panel->filterSelected(0);
        }
        QTRY_VERIFY(list->model()->rowCount() > 8);
        QVERIFY(rig.settle());
        QVERIFY(tabIn());
        QCOMPARE(list->currentIndex().row(), openRow());
        QVERIFY(list->currentIndex().row() < list->model()->rowCount() - 1);
    }

    void focusReturnsAfterADialog()
    {
        KeyboardRig rig;
        QVERIFY(rig.settle());
        auto* opener = rig.shell().contactInfoPanel()->findChild<QWidget*>(QStringLiteral("closeContactInfo"));
        QVERIFY(opener);
        opener->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), opener);
        Q_EMIT rig.shell().contactInfoPanel()->reportUserRequested();
        QDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = rig.window.findChild<QDialog*>(QStringLiteral("reportUserDialog"));
            return dialog && dialog->isVisible();
        }, VelmorTest::patienceMs));
        dialog->activateWindow();
        dialog->setFocus();
        QVERIFY(QApplication::focusWidget() != opener);
        // Tab leaves the details field for the buttons, and types nothing into it.
        auto* details = dialog->findChild<QPlainTextEdit*>();
        QVERIFY(details);
        details->setFocus(Qt::TabFocusReason);
        QTest::keyClick(details, Qt::Key_Tab);
        QVERIFY(!details->hasFocus());
        QVERIFY(details->toPlainText().isEmpty());
        dialog->reject();
        QTRY_COMPARE(QApplication::focusWidget(), opener);
    }
};

QTEST_MAIN(TstWorkspaceKeyboard)
#include "tst_workspace_keyboard.moc"
