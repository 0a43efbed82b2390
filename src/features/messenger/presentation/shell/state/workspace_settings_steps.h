#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "core/chat/chat_blocked_user.h"
#include "features/messenger/presentation/controllers/audio_devices_controller.h"
#include "features/messenger/presentation/shell/state/snack_bar_request.h"
#include "features/messenger/presentation/shell/state/workspace_fields.h"
#include "features/messenger/presentation/shell/state/workspace_step_group.h"
#include "features/messenger/presentation/shell/state/workspace_step_guard.h"

class AudioInputDeviceSource;

// The settings section's actions: the blocked users with paging and unblocking, the device
// lists and stored choices, and the desktop's sound, notification, camera and microphone
// settings with the short messages that report the outcome.
class WorkspaceSettingsSteps : public WorkspaceStepGroup {
public:
    static constexpr int settingsSection = 3;

    explicit WorkspaceSettingsSteps(WorkspaceState& state);
    ~WorkspaceSettingsSteps() override;

    // Where voice-note microphones are listed and how desktop settings are started; the
    // machine's own when never set. Takes effect for the next operation.
    void setDeviceSources(std::shared_ptr<AudioInputDeviceSource> recorder,
                          AudioDevicesController::SettingsLauncher launcher = {});
    AudioDevicesController& devices();

    // The stored choices into the fields at start, so a call placed before the section was ever
    // opened still uses them. A store that cannot be read leaves the defaults.
    void restoreStoredDeviceIds();

    QCoro::Task<void> loadBlockedUsers(bool loadMore = false, bool silent = false);
    // Loaded users first; a repeated id is replaced in its place, a new one appended.
    static QList<ChatBlockedUser> mergeBlockedUsers(const QList<ChatBlockedUser>& loaded,
                                                    const QList<ChatBlockedUser>& incoming);
    QCoro::Task<void> unblockUserFromSettings(ChatBlockedUser user);

    QCoro::Task<void> loadAudioDevicePreferences();
    QCoro::Task<void> saveVoiceNoteInputDevice(std::optional<QString> deviceId);
    QCoro::Task<void> saveCallInputDevice(std::optional<QString> deviceId);
    QCoro::Task<void> saveCallOutputDevice(std::optional<QString> deviceId);
    QCoro::Task<void> saveCallCameraDevice(std::optional<QString> deviceId);

    QCoro::Task<void> openSoundSettings();
    QCoro::Task<void> openNotificationPermissionSettings();
    QCoro::Task<void> openCameraPermissionSettings();
    QCoro::Task<void> openMicrophonePermissionSettings();
    SnackBarAction openCameraSettingsAction();
    SnackBarAction openMicrophoneSettingsAction();

private:
    enum class Privacy { camera, microphone };
    QCoro::Task<void> openPrivacySettings(Privacy which);
    QCoro::Task<void> saveDevice(QString key, std::optional<QString> deviceId,
                                 std::optional<QString> WorkspaceFields::*field);
    void sectionOpened(int index);
    void showMessage(const QString& key, std::chrono::milliseconds duration);
    // The settings section's own failure: its notice and the short message, not the composer's line.
    void showSettingsError(const QString& text, std::optional<SnackBarAction> action = std::nullopt,
                           std::chrono::milliseconds duration = std::chrono::seconds(4));
    // Starts a device, permission or sound-settings step: the last one's failure is cleared.
    WorkspaceStepGuard beginSettingsStep();

    // The blocked-user list's loads: a reload replaces, a further page adds.
    StepFreshness::Series blockedLists_;
    std::shared_ptr<AudioInputDeviceSource> recorder_;
    AudioDevicesController::SettingsLauncher launcher_;
    std::unique_ptr<AudioDevicesController> devices_;
    QObject connections_;
};
