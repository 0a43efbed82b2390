#pragma once

#include <QList>
#include <QWidget>

#include "core/chat/chat_blocked_user.h"
#include "features/messenger/presentation/settings/audio_settings_page_props.h"
#include "features/messenger/presentation/settings/audio_settings_rules.h"

class DeviceDropdown;
class QBoxLayout;
class QLabel;
class QScrollArea;
class SettingsSectionTile;

// The settings section: permissions, language, blocked users, voice-note and call devices. It
// starts nothing and stores nothing; every value comes from its props and every action leaves
// as a signal. It keeps only which section is shown, back at permissions each time the section
// is entered again.
class AudioSettingsPage : public QWidget {
    Q_OBJECT
public:
    using Section = AudioSettingsRules::Section;
    static constexpr int pageMargin = 24;

    explicit AudioSettingsPage(QWidget* parent = nullptr);

    // Rebuilds the section only when something it shows has changed; new device values reach
    // the drop-downs in place, so an open list stays open.
    void setProps(const AudioSettingsPageProps& props);
    const AudioSettingsPageProps& props() const { return props_; }

    // Does nothing for the section already shown.
    void selectSection(Section section);
    Section currentSection() const { return current_; }
    bool isSideBySide() const { return sideBySide_; }
    int rebuildCount() const { return rebuilds_; }
    SettingsSectionTile* tile(Section section) const { return tiles_.value(static_cast<int>(section)); }
    QWidget* sectionContent() const { return content_; }
    QLabel* heading() const { return heading_; }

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    bool updateDevicesInPlace();
    void applyLayout();
    QWidget* buildSection();
    QWidget* buildPermissions();
    QWidget* buildLanguage();
    QWidget* buildBlockedUsers();
    QWidget* buildVoiceNotes();
    QWidget* buildCallDevices();
    QWidget* deviceStatusNotice();
    DeviceDropdown* deviceDropdown(AudioSettingsRules::DeviceKind kind, void (AudioSettingsPage::*signal)(const QString&));

    AudioSettingsPageProps props_;
    Section current_ = Section::permissions;
    // Where the failure now in the props happened; its notice shows there only.
    Section errorSection_ = Section::permissions;
    bool built_ = false;
    bool sideBySide_ = true;
    bool reenter_ = false;
    int rebuilds_ = 0;
    QLabel* heading_;
    QLabel* intro_;
    QBoxLayout* body_;
    QScrollArea* tileScroll_;
    QWidget* tileStrip_;
    QBoxLayout* tileLayout_;
    QList<SettingsSectionTile*> tiles_;
    QScrollArea* contentScroll_;
    QWidget* content_ = nullptr;
    // The device section's drop-downs and notice, while one is shown.
    QList<DeviceDropdown*> dropdowns_;
    QWidget* notice_ = nullptr;
};
