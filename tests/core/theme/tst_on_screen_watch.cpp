/*
 * Checks that a watch on a child widget follows whether its window can be seen as other windows
 * move over it. One test covers, uncovers, hides and moves real top-level windows in turn, each
 * step starting from the state the last one left. It needs an X server, which main() sets up
 * before the application exists.
 */
#include "core/theme/on_screen_watch.h"
#include "support/private_x_display.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include "support/patient_waits.h"

// Covering a window is an X11 matter.
class OnScreenWatchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aCoveredWindowIsOutOfSight() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs Xvfb");
        QWidget window;
        window.setGeometry(100, 100, 300, 200);
        auto* child = new QWidget(&window);
        child->setGeometry(10, 10, 50, 50);
        OnScreenWatch watch(child);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(watch.isOnScreen());

        // Spans 50 to 200 both ways, over the child at 110 to 160 but not over the window, which
        // reaches 400 by 300.
        QWidget partly;
        partly.setGeometry(50, 50, 150, 150);
        partly.show();
        QVERIFY(QTest::qWaitForWindowExposed(&partly));
        // The state is already true, so a retrying check would pass at once; the fixed wait gives
        // a wrong change time to arrive.
        QTest::qWait(200);
        QVERIFY(watch.isOnScreen());

        QWidget cover;
        cover.setGeometry(50, 50, 500, 400);
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QTRY_VERIFY(!watch.isOnScreen());

        cover.hide();
        QTRY_VERIFY(watch.isOnScreen());
        cover.show();
        QTRY_VERIFY(!watch.isOnScreen());
        cover.move(700, 500);
        QTRY_VERIFY(watch.isOnScreen());
    }
};

int main(int argc, char** argv) {
    const PrivateXDisplay display(argv);
    QApplication app(argc, argv);
    OnScreenWatchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_on_screen_watch.moc"
