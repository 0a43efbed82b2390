#pragma once

// The operating system's microphone access for this application, as the host reports it.
enum class DesktopMicrophonePermissionStatus { granted, denied, restricted, notDetermined, unsupported };
