#pragma once

#include <QCoroTask>

#include "core/platform/desktop_camera_permission_status.h"
#include "core/platform/desktop_microphone_permission_status.h"

// Camera and microphone access as the workspace asks for it. A request may wait until the user
// has answered the system's prompt.
class WorkspacePermissions {
public:
    virtual ~WorkspacePermissions() = default;

    virtual QCoro::Task<DesktopCameraPermissionStatus> cameraStatus() = 0;
    virtual QCoro::Task<DesktopCameraPermissionStatus> requestCamera() = 0;
    virtual QCoro::Task<DesktopMicrophonePermissionStatus> microphoneStatus() = 0;
    virtual QCoro::Task<DesktopMicrophonePermissionStatus> requestMicrophone() = 0;
};
