/*
 * Guards the start of the application: checks the window, installs the messenger, creates the
 * application object and turns an exception into a message on stderr and a non-zero result.
 */
#include "app/app_entry.h"

#include <QMainWindow>

#include <cstdio>
#include <exception>

#include "app/velmor_chat_app.h"
#include "core/platform/desktop_method_channel.h"

extern "C" Q_DECL_EXPORT int velmor_app_start(QMainWindow* window, DesktopChannelMessenger* messenger,
                                              const QStringList& arguments)
{
    if (window == nullptr) {
        std::fputs("velmor_app: no main window to start in.\n", stderr);
        return 1;
    }
    // Nothing may unwind across the C entry point into the host.
    try {
        DesktopMethodChannel::setDefaultMessenger(messenger);
        // The window is also the QObject parent, so it deletes the application object when it is
        // destroyed itself.
        auto* app = new VelmorChatApp(window, arguments, window);
        app->start();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmor_app: the application could not start: %s\n", error.what());
    } catch (...) {
        std::fputs("velmor_app: the application could not start.\n", stderr);
    }
    return 1;
}
