#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/theme/app_icon_glyph.h"
#include "features/messenger/presentation/settings/audio_settings_page_props.h"

// What the settings screen shows for its values; pure, so tables can check it.
class AudioSettingsRules {
public:
    enum class Section { permissions, language, blockedUsers, voiceNotes, callDevices };
    struct SectionData {
        Section section;
        QString titleKey;
        QString subtitleKey;
        AppIconGlyph icon;
    };
    // The five sections in their order.
    static const QList<SectionData>& sections();
    static const SectionData& dataFor(Section section);

    // The tiles beside the section from this width on; above it below.
    static constexpr int sideBySideMinimumWidth = 760;
    static bool usesSideBySideLayout(int width) { return width >= sideBySideMinimumWidth; }

    // The stored id, trimmed, when a listed value carries it; else the system default "".
    static QString normalizedValue(const std::optional<QString>& storedId, const QStringList& listedValues);

    // Whether `section` shows the same for both values (the palette aside), so an unrelated
    // value landing leaves it as it is.
    static bool sectionShowsSame(Section section, const AudioSettingsPageProps& a, const AudioSettingsPageProps& b);

    enum class BlockedUsersView { loading, error, empty, list };
    static BlockedUsersView blockedUsersView(const AudioSettingsPageProps& props);
    // The trimmed error, or none when it is blank.
    static std::optional<QString> blockedUsersError(const AudioSettingsPageProps& props);
    // The count line under the list; none while a further page exists.
    static std::optional<QString> blockedUsersCountLine(const AudioSettingsPageProps& props);

    enum class DeviceKind { voiceNoteInput, callInput, callOutput, callCamera };
    struct DeviceOption {
        QString value;
        QString text;
        bool operator==(const DeviceOption&) const = default;
    };
    // The default option first, then one per device; engine devices without a name get the
    // kind's unnamed text, while the recorder's labels are shown as they are.
    static QList<DeviceOption> deviceOptions(DeviceKind kind, const QList<WorkspaceDevice>& devices);
    static QString labelKey(DeviceKind kind);
    static QString defaultKey(DeviceKind kind);

    enum class DeviceNotice { refreshing, available, missing };
    static DeviceNotice deviceNotice(bool isLoading, bool anyDevice);
};
