#pragma once

#include "core/chat/chat_blocked_user.h"
#include "features/messenger/presentation/settings/audio_settings_page_props.h"

#include "features/messenger/presentation/shared/placeholder_panel.h"


// The settings section: permissions, language, blocked users, voice-note and call devices.
class AudioSettingsPage : public PlaceholderPanel {
    Q_OBJECT
public:
    explicit AudioSettingsPage(QWidget* parent = nullptr);

    void setProps(const AudioSettingsPageProps& props);
    const AudioSettingsPageProps& props() const { return props_; }

Q_SIGNALS:
    void refreshDevicesRequested();
    // The chosen device id, or the empty text for the system default.
    void voiceNoteInputDeviceChanged(const QString& deviceId);
    void callInputDeviceChanged(const QString& deviceId);
    void callOutputDeviceChanged(const QString& deviceId);
    void callCameraDeviceChanged(const QString& deviceId);
    void localeChanged(const AppLocale& locale);
    void openMicrophoneSettingsRequested();
    void openCameraSettingsRequested();
    void openNotificationSettingsRequested();
    void openSoundSettingsRequested();
    // The first page again (refresh and retry).
    void reloadBlockedUsersRequested();
    void loadMoreBlockedUsersRequested();
    void unblockUserRequested(const ChatBlockedUser& user);

private:
    void refresh() override;

    AudioSettingsPageProps props_;
};
