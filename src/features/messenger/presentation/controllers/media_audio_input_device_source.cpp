/*
 * Turns each audio input that Qt reports into a device entry, reading its byte-array id as UTF-8
 * text.
 */
#include "features/messenger/presentation/controllers/media_audio_input_device_source.h"

#include <QAudioDevice>
#include <QMediaDevices>

QList<WorkspaceDevice> MediaAudioInputDeviceSource::inputDevices() {
    QList<WorkspaceDevice> devices;
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        devices.append({QString::fromUtf8(device.id()), device.description()});
    return devices;
}
