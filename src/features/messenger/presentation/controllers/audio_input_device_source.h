#pragma once

#include <QList>

#include "features/messenger/presentation/shell/state/workspace_device.h"

// The microphones the voice-note recorder can record from, as the recorder reports them.
class AudioInputDeviceSource {
public:
    virtual ~AudioInputDeviceSource() = default;
    // May throw when the system cannot be asked.
    virtual QList<WorkspaceDevice> inputDevices() = 0;
};
