#pragma once

#include <QString>

#include <optional>

// One microphone, speaker or camera as an engine lists it; either value may be missing.
struct RtcDeviceInfo {
    std::optional<QString> deviceId;
    std::optional<QString> deviceName;

    bool operator==(const RtcDeviceInfo&) const = default;
};
