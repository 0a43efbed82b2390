#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/config/app_settings.h"
#include "features/messenger/presentation/controllers/audio_devices_state.h"

class AudioInputDeviceSource;
class PreferencesStore;
class RtcEngineFactory;
class WorkspacePermissions;

// The one place that knows the four device preferences: lists what can be chosen, stores or
// clears a choice, and opens the desktop's sound and privacy settings. It keeps nothing but
// what it was made over: every call reads the preferences afresh, and every call-device
// listing brings an engine up and releases it again.
class AudioDevicesController {
public:
    // Starts a program without waiting for it; false when it could not be started.
    using SettingsLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;

    static const QString voiceNoteInputDeviceKey;
    static const QString callInputDeviceKey;
    static const QString callOutputDeviceKey;
    static const QString callCameraDeviceKey;

    // Nothing is owned. A null preferences store fails the operations that need one.
    AudioDevicesController(AudioInputDeviceSource* recorder, std::shared_ptr<RtcEngineFactory> engines,
                           PreferencesStore* preferences, WorkspacePermissions* permissions,
                           SettingsLauncher launcher = {});

    // Device listings never fail it; a preferences store that cannot be read does.
    QCoro::Task<AudioDevicesState> load(AppSettings settings);
    // The recorder's inputs; empty when they cannot be listed.
    QList<WorkspaceDevice> listVoiceNoteInputDevices() const;
    // The trimmed value now stored, or none when the key was cleared.
    QCoro::Task<std::optional<QString>> savePreference(QString key, std::optional<QString> value);
    // The stored ids as they are, read synchronously (the workspace restores them at start).
    AudioDevicesState storedChoices() const;

    QCoro::Task<void> openSoundSettings();
    // Nothing opens when access is granted already.
    QCoro::Task<void> openCameraPermissionSettings();
    QCoro::Task<void> openMicrophonePermissionSettings();

private:
    struct CallDevices {
        QList<RtcDeviceInfo> recording;
        QList<RtcDeviceInfo> playback;
        QList<RtcDeviceInfo> video;
    };
    QCoro::Task<CallDevices> safeListCallDevices(AppSettings settings);
    PreferencesStore& openPreferences() const;
    // Tries the desktop's commands in order; throws `failure` when none started.
    static void launchFirst(const SettingsLauncher& launch, const QList<QPair<QString, QStringList>>& commands,
                            const char* failure);

    AudioInputDeviceSource* recorder_;
    std::shared_ptr<RtcEngineFactory> engines_;
    PreferencesStore* preferences_;
    WorkspacePermissions* permissions_;
    SettingsLauncher launcher_;
};
