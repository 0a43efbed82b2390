#pragma once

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

    static void registerChannels(DesktopChannelMessenger& messenger, QWidget* window);
    // "--quit-after MS" or "--quit-after=MS": end the event loop after MS milliseconds (smoke tests).
    static std::optional<int> quitAfterMilliseconds(const QStringList& arguments);

private:
    QStringList arguments_;
    QString libraryPath_;
};
