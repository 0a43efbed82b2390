#pragma once

#include <QString>
#include <QCoroTask>

#include "core/platform/desktop_camera_permission_status.h"
#include "core/platform/desktop_microphone_permission_status.h"

// Reads and requests camera and microphone access through the host's permissions channel.
// A host without the channel, or one that answers with an error, gives `unsupported`; a reply
// that is not a text (or does not decode) is passed on as DesktopChannelException.
// A request may wait until the user has answered the system's prompt.
class DesktopPermissions {
public:
    static QCoro::Task<DesktopCameraPermissionStatus> getCameraPermissionStatus();
    static QCoro::Task<DesktopCameraPermissionStatus> requestCameraPermission();
    static QCoro::Task<DesktopMicrophonePermissionStatus> getMicrophonePermissionStatus();
    static QCoro::Task<DesktopMicrophonePermissionStatus> requestMicrophonePermission();

private:
    // The host's status text, or the empty text when it gave none or could not answer.
    static QCoro::Task<QString> statusText(QString method);
    static DesktopCameraPermissionStatus cameraStatusFromRaw(const QString& raw);
    static DesktopMicrophonePermissionStatus microphoneStatusFromRaw(const QString& raw);
};
