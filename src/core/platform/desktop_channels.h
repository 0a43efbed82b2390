/*
 * Keeps the channel and method names as string constants; DesktopPermissions sends the microphone
 * and camera methods over `permissions`.
 */
#pragma once

#include <QString>

// The names both sides of the desktop channels agree on.
struct DesktopChannels {
    static inline const QString permissions = QStringLiteral("velmor.desktop/permissions");
    static inline const QString window = QStringLiteral("velmor.desktop/window");

    // Each of these travels as the "method" text of an encoded call, so changing one changes the
    // message itself.
    static inline const QString getMicrophonePermissionStatus = QStringLiteral("getMicrophonePermissionStatus");
    static inline const QString requestMicrophonePermission = QStringLiteral("requestMicrophonePermission");
    static inline const QString getCameraPermissionStatus = QStringLiteral("getCameraPermissionStatus");
    static inline const QString requestCameraPermission = QStringLiteral("requestCameraPermission");

    static inline const QString setTitle = QStringLiteral("setTitle");
};
