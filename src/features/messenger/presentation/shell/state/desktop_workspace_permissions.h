/*
 * Gives the workspace a stateless WorkspacePermissions. For each device one method reads the
 * present status and another requests access, and both answer with the same status type.
 */
#pragma once

#include "features/messenger/presentation/shell/state/workspace_permissions.h"

// Camera and microphone access through the host's permissions channel.
class DesktopWorkspacePermissions : public WorkspacePermissions {
public:
    QCoro::Task<DesktopCameraPermissionStatus> cameraStatus() override;
    QCoro::Task<DesktopCameraPermissionStatus> requestCamera() override;
    QCoro::Task<DesktopMicrophonePermissionStatus> microphoneStatus() override;
    QCoro::Task<DesktopMicrophonePermissionStatus> requestMicrophone() override;
};
