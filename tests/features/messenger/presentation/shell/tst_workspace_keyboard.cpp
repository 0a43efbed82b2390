#include "core/network/api_logger.h"
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/conversation_search_field.h"
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar.h"
#include "features/messenger/presentation/shared/reading_order_focus.h"
#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "support/workspace_page_rig.h"
#include "translations/app_translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

namespace {

struct KeyboardRig : WorkspacePageRig {
    explicit KeyboardRig(const QString& language = QStringLiteral("en"))
        : WorkspacePageRig({.locale = AppLocale::fromName(language)})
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
};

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

    // Closing a dialog gives the keyboard back to the control that opened it.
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
        }));
        dialog->activateWindow();
        dialog->setFocus();
        QVERIFY(QApplication::focusWidget() != opener);
        dialog->reject();
        QTRY_COMPARE(QApplication::focusWidget(), opener);
    }
};

QTEST_MAIN(TstWorkspaceKeyboard)
#include "tst_workspace_keyboard.moc"
