#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/rtc/rtc_device_info.h"
#include "features/messenger/presentation/shell/state/workspace_device.h"

// The stored device choices and the devices that can be chosen, as one load found them.
struct AudioDevicesState {
    std::optional<QString> voiceNoteInputDeviceId;
    std::optional<QString> callInputDeviceId;
    std::optional<QString> callOutputDeviceId;
    std::optional<QString> callCameraDeviceId;
    QList<WorkspaceDevice> voiceNoteInputDevices;
    QList<RtcDeviceInfo> callInputDevices;
    QList<RtcDeviceInfo> callOutputDevices;
    QList<RtcDeviceInfo> callCameraDevices;

    bool operator==(const AudioDevicesState&) const = default;
};
