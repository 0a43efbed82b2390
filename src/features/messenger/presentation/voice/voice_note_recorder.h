#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

#include "features/messenger/presentation/shell/state/workspace_device.h"
#include "features/messenger/presentation/voice/voice_note_format.h"

// The microphone recorder of voice notes, behind an interface so the workspace's steps can be
// tested without a sound card. Failures are thrown as std::exception with a readable what().
class VoiceNoteRecorder {
public:
    virtual ~VoiceNoteRecorder() = default;

    // Whether recording is allowed at all.
    virtual QCoro::Task<bool> hasPermission() = 0;
    virtual QList<WorkspaceDevice> inputDevices() = 0;
    // No device: the system default input.
    virtual QCoro::Task<void> start(VoiceNoteFormat format, std::optional<QString> deviceId, QString path) = 0;
    // The finished file's path, or nothing when nothing was written.
    virtual QCoro::Task<std::optional<QString>> stop() = 0;
    // Stops at once and releases the microphone; the file is left to the caller.
    virtual void cancel() = 0;
    // How much of the running recording has been captured so far, for a recorder that can
    // tell; a microphone may take a while after the start before any sound arrives. None: the
    // workspace counts the time from the start itself.
    virtual std::optional<qint64> capturedMs() const { return std::nullopt; }
    // The file a running recording writes (the platform may add an extension to the path it was
    // given); empty when that is the path itself.
    virtual QString recordingFile() const { return QString(); }
};
