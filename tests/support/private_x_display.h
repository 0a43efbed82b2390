#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// An X server of the test's own, for what only an X11 session shows (window covering, keyboard
// focus without a window manager). The suite itself runs offscreen.
class PrivateXDisplay {
public:
    // Starts Xvfb and points the Qt platform at it; call before the application exists.
    // Without Xvfb the test stays on its platform and skips what needs X.
    PrivateXDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return;
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        QByteArray display;
        while (server_.waitForReadyRead(10000)) {
            display += server_.readAllStandardOutput();
            if (display.contains('\n')) break;
        }
        if (display.trimmed().isEmpty()) return;
        qputenv("DISPLAY", ":" + display.trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ~PrivateXDisplay() {
        server_.terminate();
        server_.waitForFinished(3000);
    }
    PrivateXDisplay(const PrivateXDisplay&) = delete;
    PrivateXDisplay& operator=(const PrivateXDisplay&) = delete;

private:
    QProcess server_;
};
