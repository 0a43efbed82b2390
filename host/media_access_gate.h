#pragma once

#include <functional>

// The operating system's per-application decision about camera and microphone access. This is
// the one place that knows the platform's rules; a platform with a real gate overrides it.
class MediaAccessGate {
public:
    enum class MediaType { audio, video };
    enum class Authorization { notDetermined, restricted, denied, authorized, unknown };

    virtual ~MediaAccessGate() = default;

    virtual Authorization authorizationStatus(MediaType type) const;
    // Asks the user; `done` runs once on the main thread with the answer.
    virtual void requestAccess(MediaType type, std::function<void(bool granted)> done);
};
