#include "core/theme/on_screen_watch.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

// Covering a window is an X11 matter, so this test runs on a display server of its own.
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

        QWidget partly;
        partly.setGeometry(50, 50, 150, 150);
        partly.show();
        QVERIFY(QTest::qWaitForWindowExposed(&partly));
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
    // A display of our own: the suite runs offscreen, and must not depend on the member's desktop.
    QProcess server;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (!xvfb.isEmpty()) {
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        QByteArray display;
        while (server.waitForReadyRead(10000)) {
            display += server.readAllStandardOutput();
            if (display.contains('\n')) break;
        }
        if (!display.trimmed().isEmpty()) {
            qputenv("DISPLAY", ":" + display.trimmed());
            qputenv("QT_QPA_PLATFORM", "xcb");
        }
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        OnScreenWatchTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    server.terminate();
    server.waitForFinished(3000);
    return status;
}

#include "tst_on_screen_watch.moc"
