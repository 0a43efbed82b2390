#pragma once

#include <QString>

// How the desktop knows the program: its desktop entry, icon and metadata are installed under
// `desktopId`, which the window (Wayland app id, X11 desktop-file hints) and every notification
// ("desktop-entry" hint, icon name) name as well.
struct AppIdentity {
    static inline const QString desktopId = QStringLiteral("chat.velmor.Velmor");
    static inline const QString displayName = QStringLiteral("Velmor Chat");
    // The icon drawn by the project, compiled into the program.
    static inline const QString iconResource = QStringLiteral(":/app-icon/chat.velmor.Velmor.svg");
};
