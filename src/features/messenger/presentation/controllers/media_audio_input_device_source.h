#pragma once

#include "features/messenger/presentation/controllers/audio_input_device_source.h"

// The machine's audio inputs as Qt Multimedia lists them.
class MediaAudioInputDeviceSource : public AudioInputDeviceSource {
public:
    QList<WorkspaceDevice> inputDevices() override;
};
