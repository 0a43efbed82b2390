#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// An X server of the test's own, for what only an X11 session shows (window covering, keyboard
// focus without a window manager). The suite itself runs offscreen.
class PrivateXDisplay {
public:
    // Starts Xvfb and points the Qt platform at it; call before the application exists.
    // Without Xvfb the test stays on its platform and skips what needs X.
    explicit PrivateXDisplay(char** argv) {
        relaxStringChecks(argv);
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
    // libxkbcommon-x11 hands strndup names that are not terminated; the sanitizer's strict string
    // checks take that for an overflow. Only this process runs again without them.
    static void relaxStringChecks(char** argv) {
        const char* options = std::getenv("ASAN_OPTIONS");
        if (!options || !std::strstr(options, "strict_string_checks=1")) return;
        std::string relaxed = options;
        relaxed.replace(relaxed.find("strict_string_checks=1"), 22, "strict_string_checks=0");
        setenv("ASAN_OPTIONS", relaxed.c_str(), 1);
        execv("/proc/self/exe", argv);
    }

    QProcess server_;
};
