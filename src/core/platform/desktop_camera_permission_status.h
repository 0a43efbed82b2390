#pragma once

// The operating system's camera access for this application, as the host reports it.
enum class DesktopCameraPermissionStatus { granted, denied, restricted, notDetermined, unsupported };
