#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class DesktopChannelMessenger;
class QWidget;

// The program around the application: opens the main window, answers the permissions and window
// channels and starts the application library inside the window.
class DesktopHost {
public:
    explicit DesktopHost(QStringList arguments, QString libraryPath = QString());

    // Needs a QApplication. Returns the program's exit code: non-zero, with the reason on stderr,
    // when the application library cannot be loaded or started.
    int run();

    // The names and icon by which the desktop shows the program; needs a QApplication and runs
    // before any window exists.
    static void applyIdentity();
    // A window size that fits on the screen: `wanted`, cut to the screen's available size.
    static QSize windowSizeFor(QSize wanted, QSize available);
    static void registerChannels(DesktopChannelMessenger& messenger, QWidget* window);
    // "--quit-after MS" or "--quit-after=MS": end the event loop after MS milliseconds (smoke tests).
    static std::optional<int> quitAfterMilliseconds(const QStringList& arguments);

private:
    QStringList arguments_;
    QString libraryPath_;
};
