/*
 * Answers the workspace's camera and microphone questions by handing each one to the matching
 * static function of DesktopPermissions. Nothing is cached here, so each call goes out afresh and
 * its task is returned as it is.
 */
#include "features/messenger/presentation/shell/state/desktop_workspace_permissions.h"

#include "core/platform/desktop_permissions.h"

QCoro::Task<DesktopCameraPermissionStatus> DesktopWorkspacePermissions::cameraStatus()
{
    return DesktopPermissions::getCameraPermissionStatus();
}

QCoro::Task<DesktopCameraPermissionStatus> DesktopWorkspacePermissions::requestCamera()
{
    return DesktopPermissions::requestCameraPermission();
}

QCoro::Task<DesktopMicrophonePermissionStatus> DesktopWorkspacePermissions::microphoneStatus()
{
    return DesktopPermissions::getMicrophonePermissionStatus();
}

QCoro::Task<DesktopMicrophonePermissionStatus> DesktopWorkspacePermissions::requestMicrophone()
{
    return DesktopPermissions::requestMicrophonePermission();
}
