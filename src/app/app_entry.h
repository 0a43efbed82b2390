#pragma once

#include <QStringList>
#include <QtGlobal>

class DesktopChannelMessenger;
class QMainWindow;

// The one entry point that the host resolves in the application library at run time.
// Installs the host's messenger for the application's channels and starts the application in
// `window`. Returns 0 once started; anything else means the application could not start (the
// reason is on stderr). Runs on the UI thread; the host then runs the event loop.
extern "C" Q_DECL_EXPORT int velmor_app_start(QMainWindow* window, DesktopChannelMessenger* messenger,
                                              const QStringList& arguments);

using VelmorAppStartFunction = decltype(&velmor_app_start);
inline constexpr char velmorAppStartSymbol[] = "velmor_app_start";
