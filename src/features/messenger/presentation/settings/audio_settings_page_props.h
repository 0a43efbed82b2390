#pragma once

#include "core/chat/chat_blocked_user.h"
#include "features/messenger/presentation/shell/state/workspace_device.h"
#include "translations/app_locale.h"

#include <QList>
#include <QString>

#include <optional>

// What the settings page shows, in its constructor order. A device id is the empty text for
// the system's default device.
struct AudioSettingsPageProps {
    bool isDark = false;
    bool isLoadingDevices = false;
    QList<ChatBlockedUser> blockedUsers;
    bool isLoadingBlockedUsers = false;
    bool isLoadingMoreBlockedUsers = false;
    std::optional<QString> blockedUsersErrorMessage;
    bool blockedUsersHasMore = false;
    std::optional<QString> unblockingUserId;
    // The last failure of a device, permission or sound-settings action.
    std::optional<QString> errorMessage;
    QList<WorkspaceDevice> voiceNoteInputDevices;
    QString voiceNoteInputDeviceId;
    QList<WorkspaceDevice> callInputDevices;
    QString callInputDeviceId;
    QList<WorkspaceDevice> callOutputDevices;
    QString callOutputDeviceId;
    QList<WorkspaceDevice> callCameraDevices;
    QString callCameraDeviceId;
    AppLocale locale;

    bool operator==(const AudioSettingsPageProps&) const = default;
};
