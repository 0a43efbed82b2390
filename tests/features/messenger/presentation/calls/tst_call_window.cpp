#include <QApplication>
#include <QTest>

#include "core/network/api_logger.h"
#include "support/call_screen_rig.h"
#include "support/private_x_display.h"
#include "support/window_manager_acts.h"

// How the call window sits among the desktop's windows: an X11 matter, on a display of the
// test's own where the test plays the window manager.
class TstCallWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    // The call window is a dialog over the main window, minimised and restored with it; one
    // minimised by itself takes the main window along, so no workspace is left that takes no
    // input while the call rings unseen.
    void goesWithTheMainWindow()
    {
        if (!WindowManagerActs::available())
            QSKIP("needs Xvfb");
        CallScreenRig rig(QSize(900, 640));
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        CallSessionPage& page = rig.open(rig.ringIncoming(false));
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // What a window manager goes by to keep the two together.
        QCOMPARE(WindowManagerActs::transientFor(&page), std::uint32_t(rig.window.winId()));
        QVERIFY(WindowManagerActs::hasWindowType(&page, "_NET_WM_WINDOW_TYPE_DIALOG"));

        WindowManagerActs::iconify(&rig.window);
        QTRY_VERIFY_WITH_TIMEOUT(rig.window.isMinimized(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!WindowManagerActs::isMapped(&page), 10000);
        WindowManagerActs::restore(&rig.window);
        QTRY_VERIFY_WITH_TIMEOUT(page.isVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(WindowManagerActs::isMapped(&page), 10000);

        WindowManagerActs::iconify(&page);
        QTRY_VERIFY_WITH_TIMEOUT(rig.window.isMinimized(), 10000);
        QVERIFY(!page.isVisible());
        rig.window.showNormal();
        QTRY_VERIFY_WITH_TIMEOUT(page.isVisible() && !page.isMinimized(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(WindowManagerActs::isMapped(&page), 10000);
        QCOMPARE(rig.call().phase(), ChatCallPhase::incomingRinging);
        delete rig.page;
    }

    // A window manager minimises a dialog along with the window it belongs to, and restores the
    // two together; the call window comes back as a window that is not minimised, so the window
    // manager does not take the workspace down again with it.
    void comesBackWhenTheWindowManagerMinimisedBoth()
    {
        if (!WindowManagerActs::available())
            QSKIP("needs Xvfb");
        CallScreenRig rig(QSize(900, 640));
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        CallSessionPage& page = rig.open(rig.ringIncoming(false));
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        WindowManagerActs::iconify(&rig.window);
        WindowManagerActs::iconify(&page);
        QTRY_VERIFY_WITH_TIMEOUT(rig.window.isMinimized(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!WindowManagerActs::isMapped(&page), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isVisible() && page.isMinimized(), 10000);
        WindowManagerActs::restore(&rig.window);
        QTRY_VERIFY_WITH_TIMEOUT(page.isVisible() && WindowManagerActs::isMapped(&page), 10000);
        QVERIFY(!page.isMinimized());
        QVERIFY(!WindowManagerActs::asksToStartIconic(&page));
        QVERIFY(!rig.window.isMinimized());
        QCOMPARE(rig.call().phase(), ChatCallPhase::incomingRinging);
        delete rig.page;
    }
};

int main(int argc, char** argv)
{
    const PrivateXDisplay display(argv);
    QApplication app(argc, argv);
    TstCallWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_call_window.moc"
