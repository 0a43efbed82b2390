/*
 * Builds the main window, registers the permissions and window channels, then loads the
 * application library and hands it the window, the messenger and the arguments. The handlers are
 * registered before the library's entry point runs, so calls made during its start-up already find
 * them. A failed load or start is printed to stderr and returns 1 before the window is shown;
 * otherwise the exit code comes from the Qt event loop.
 */
#include "desktop_host.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "app_library_loader.h"
#include "first_paint_trace.h"
#include "core/platform/app_identity.h"
#include "core/platform/desktop_channels.h"
#include "core/platform/in_process_channel_messenger.h"
#include "host_method_channel.h"
#include "permissions_channel_handler.h"
#include "window_channel_handler.h"

namespace {

const QString quitAfterOption = QStringLiteral("--quit-after");
const QSize wantedWindowSize(1280, 800);
const QSize smallestWindowSize(800, 560);

// Zero is a valid result, so unusable text such as "abc", "-5" or an empty string gives nullopt
// instead of a number.
std::optional<int> milliseconds(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

void fail(const QString& message) { std::fprintf(stderr, "velmor: %s\n", message.toLocal8Bit().constData()); }

}  // namespace

DesktopHost::DesktopHost(QStringList arguments, QString libraryPath)
    : arguments_(std::move(arguments)),
      libraryPath_(libraryPath.isEmpty() ? AppLibraryLoader::defaultPath() : std::move(libraryPath))
{
}

int DesktopHost::run()
{
    // Declared first so that it outlives the window and everything the application hangs on it.
    InProcessChannelMessenger messenger;
    QMainWindow window;
    window.setWindowTitle(AppIdentity::displayName);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize();
    // The minimum is cut to the screen too, or it would force the window past a small one: with
    // 1024x540 available, the minimum becomes 800x540 and the window 1024x540.
    window.setMinimumSize(windowSizeFor(smallestWindowSize, available));
    window.resize(windowSizeFor(wantedWindowSize, available));
    registerChannels(messenger, &window);

    AppLibraryLoader loader(libraryPath_);
    QString error;
    const VelmorAppStartFunction start = loader.load(&error);
    if (!start) {
        fail(error);
        return 1;
    }
    const QSize size = window.size();
    if (start(&window, &messenger, arguments_) != 0) {
        fail(QStringLiteral("the application did not start."));
        return 1;
    }
    // Putting the application's content in must not change the window's size.
    window.resize(size);
    FirstPaintTrace::installIfRequested(&window, "velmor");
    window.show();

    // The timer can only fire once exec() below runs the event loop, so even 0 lets start-up
    // finish first.
    if (const std::optional<int> quitAfter = quitAfterMilliseconds(arguments_))
        QTimer::singleShot(*quitAfter, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}

void DesktopHost::applyIdentity()
{
    Q_INIT_RESOURCE(host);
    // The desktop file name must be set before the first window is made: it names the window.
    QGuiApplication::setDesktopFileName(AppIdentity::desktopId);
    QGuiApplication::setApplicationDisplayName(AppIdentity::displayName);
    QApplication::setWindowIcon(QIcon(AppIdentity::iconResource));
}

QSize DesktopHost::windowSizeFor(QSize wanted, QSize available)
{
    // Width and height are cut separately: 1280x800 on 1920x700 gives 1280x700. An unknown screen
    // size leaves the wanted size as it is.
    return available.isValid() && !available.isEmpty() ? wanted.boundedTo(available) : wanted;
}

void DesktopHost::registerChannels(DesktopChannelMessenger& messenger, QWidget* window)
{
    HostMethodChannel(messenger, DesktopChannels::permissions)
        .setMethodCallHandler([handler = PermissionsChannelHandler()](const DesktopMethodCall& call,
                                                                      HostMethodChannel::Reply reply) {
            // This handler receives the reply callback itself and answers through it, while the
            // window handler below returns its answer, which is sent at once.
            handler.handle(call, std::move(reply));
        });
    HostMethodChannel(messenger, DesktopChannels::window)
        .setMethodCallHandler([handler = WindowChannelHandler(window)](const DesktopMethodCall& call,
                                                                       HostMethodChannel::Reply reply) {
            reply(handler.handle(call));
        });
}

std::optional<int> DesktopHost::quitAfterMilliseconds(const QStringList& arguments)
{
    // The first match decides: a missing or bad value ends the search with nullopt, even if a
    // later argument repeats the option.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == quitAfterOption)
            return i + 1 < arguments.size() ? milliseconds(arguments.at(i + 1)) : std::nullopt;
        if (argument.startsWith(quitAfterOption + u'='))
            return milliseconds(argument.mid(quitAfterOption.size() + 1));
    }
    return std::nullopt;
}
