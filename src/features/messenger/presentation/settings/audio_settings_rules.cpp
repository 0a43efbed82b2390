/*
 * Turns a settings snapshot into what the screen shows: the sections and their order, whether a
 * section's values differ, the state of the blocked-users list and the entries of a device
 * drop-down. Results are computed from the arguments plus the translation lookup, and the section
 * table is constant once built. labelKey, defaultKey and the section table yield translation keys,
 * while deviceOptions and blockedUsersCountLine return finished text that has to be asked for
 * again after a language change. blockedUsersCountLine relies on blockedUsersView, which in turn
 * relies on blockedUsersError.
 */
#include "features/messenger/presentation/settings/audio_settings_rules.h"

#include "translations/app_translations.h"

const QList<AudioSettingsRules::SectionData>& AudioSettingsRules::sections() {
    // Built on the first call and shared afterwards. The row order must match the order of the
    // Section enum, because dataFor uses the enum value as the index.
    static const QList<SectionData> rows = {
        {Section::permissions, QStringLiteral("permissions"), QStringLiteral("system_access"), AppIconGlyph::shield},
        {Section::language, QStringLiteral("language"), QStringLiteral("app_language"), AppIconGlyph::globe},
        {Section::blockedUsers, QStringLiteral("blocked_users"), QStringLiteral("privacy_list"), AppIconGlyph::blocked},
        {Section::voiceNotes, QStringLiteral("voice_notes"), QStringLiteral("recording_mic"), AppIconGlyph::microphone},
        {Section::callDevices, QStringLiteral("call_devices"), QStringLiteral("mic_speaker_camera"),
         AppIconGlyph::videoCall},
    };
    return rows;
}

const AudioSettingsRules::SectionData& AudioSettingsRules::dataFor(Section section) {
    // callDevices has the value 4 and so takes the fifth row. A section without a row would index
    // past the end, which QList::at does not allow.
    return sections().at(static_cast<int>(section));
}

QString AudioSettingsRules::normalizedValue(const std::optional<QString>& storedId, const QStringList& listedValues) {
    const QString id = storedId.value_or(QString()).trimmed();
    // An id whose device is gone counts as unset: with "mic1" stored and only "mic2" listed, the
    // result is empty. Only the stored side is trimmed, so " mic1 " matches a listed "mic1".
    if (id.isEmpty() || !listedValues.contains(id)) return QString();
    return id;
}

bool AudioSettingsRules::sectionShowsSame(Section section, const AudioSettingsPageProps& a,
                                          const AudioSettingsPageProps& b) {
    // The device, permission and sound-settings sections also show the last failure of theirs.
    const bool sameError = a.errorMessage == b.errorMessage;
    switch (section) {
    case Section::permissions: return sameError;
    case Section::language: return a.locale == b.locale;
    case Section::blockedUsers:
        // The shared errorMessage is left out because this section compares its own error field,
        // so a failed device action does not make it differ.
        return a.blockedUsers == b.blockedUsers && a.isLoadingBlockedUsers == b.isLoadingBlockedUsers &&
               a.isLoadingMoreBlockedUsers == b.isLoadingMoreBlockedUsers &&
               a.blockedUsersErrorMessage == b.blockedUsersErrorMessage &&
               a.blockedUsersHasMore == b.blockedUsersHasMore && a.unblockingUserId == b.unblockingUserId;
    case Section::voiceNotes:
        // isLoadingDevices is one flag for both device sections, so the start or end of a refresh
        // makes each of them differ.
        return sameError && a.isLoadingDevices == b.isLoadingDevices && a.voiceNoteInputDevices == b.voiceNoteInputDevices &&
               a.voiceNoteInputDeviceId == b.voiceNoteInputDeviceId;
    case Section::callDevices:
        return sameError && a.isLoadingDevices == b.isLoadingDevices && a.callInputDevices == b.callInputDevices &&
               a.callInputDeviceId == b.callInputDeviceId && a.callOutputDevices == b.callOutputDevices &&
               a.callOutputDeviceId == b.callOutputDeviceId && a.callCameraDevices == b.callCameraDevices &&
               a.callCameraDeviceId == b.callCameraDeviceId;
    }
    // Reached only with a value outside the enum; false then reports a difference.
    return false;
}

std::optional<QString> AudioSettingsRules::blockedUsersError(const AudioSettingsPageProps& props) {
    const QString text = props.blockedUsersErrorMessage.value_or(QString()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

AudioSettingsRules::BlockedUsersView AudioSettingsRules::blockedUsersView(const AudioSettingsPageProps& props) {
    const bool none = props.blockedUsers.isEmpty();
    // The order of the checks matters. A running load hides an earlier error, and both count only
    // while no user is held: with three users present, a reload or a failure still gives the list.
    if (props.isLoadingBlockedUsers && none) return BlockedUsersView::loading;
    if (blockedUsersError(props) && none) return BlockedUsersView::error;
    if (none) return BlockedUsersView::empty;
    return BlockedUsersView::list;
}

std::optional<QString> AudioSettingsRules::blockedUsersCountLine(const AudioSettingsPageProps& props) {
    // While more pages exist the held number is only part of the total, so 20 loaded users with a
    // further page give no line. An empty list gives none either, as its view is not the list.
    if (props.blockedUsersHasMore || blockedUsersView(props) != BlockedUsersView::list) return std::nullopt;
    const qsizetype count = props.blockedUsers.size();
    // The count is used twice: to look up the label, so that its wording can follow the number,
    // and as the number placed beside it.
    const QString label = AppTranslations::countedText(CountedTexts::blockedUsers, count);
    return AppTranslations::text(QStringLiteral("blocked_users_count"),
                                 {{QStringLiteral("count"), QString::number(count)}, {QStringLiteral("userLabel"), label}});
}

QString AudioSettingsRules::labelKey(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::voiceNoteInput: return QStringLiteral("voice_note_microphone");
    case DeviceKind::callInput: return QStringLiteral("call_microphone");
    case DeviceKind::callOutput: return QStringLiteral("call_speaker_output");
    case DeviceKind::callCamera: return QStringLiteral("call_camera");
    }
    return QString();
}

QString AudioSettingsRules::defaultKey(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::voiceNoteInput:
    case DeviceKind::callInput: return QStringLiteral("system_default_microphone");
    case DeviceKind::callOutput: return QStringLiteral("system_default_speaker");
    case DeviceKind::callCamera: return QStringLiteral("system_default_camera");
    }
    return QString();
}

namespace {

// nullopt tells deviceOptions to leave blank labels alone; a key names the text that replaces
// them.
std::optional<QString> unnamedKey(AudioSettingsRules::DeviceKind kind) {
    using Kind = AudioSettingsRules::DeviceKind;
    switch (kind) {
    case Kind::voiceNoteInput: return std::nullopt;
    case Kind::callInput: return QStringLiteral("unnamed_microphone");
    case Kind::callOutput: return QStringLiteral("unnamed_output_device");
    case Kind::callCamera: return QStringLiteral("unnamed_camera");
    }
    return std::nullopt;
}

}  // namespace

QList<AudioSettingsRules::DeviceOption> AudioSettingsRules::deviceOptions(DeviceKind kind,
                                                                          const QList<WorkspaceDevice>& devices) {
    // The first entry carries the same empty value that normalizedValue returns for an unset or
    // unlisted id, so such an id selects it. Two devices give three options.
    QList<DeviceOption> options{{QString(), AppTranslations::text(defaultKey(kind))}};
    const std::optional<QString> unnamed = unnamedKey(kind);
    for (const WorkspaceDevice& device : devices) {
        const bool blank = device.label.trimmed().isEmpty();
        // The label is trimmed only for the blank test. " Mic " keeps its spaces, while a label of
        // spaces alone becomes the unnamed text for the call kinds.
        options.append({device.id, unnamed && blank ? AppTranslations::text(*unnamed) : device.label});
    }
    return options;
}

AudioSettingsRules::DeviceNotice AudioSettingsRules::deviceNotice(bool isLoading, bool anyDevice) {
    // Loading wins over what is already known, so a refresh with devices listed still reads as
    // refreshing.
    if (isLoading) return DeviceNotice::refreshing;
    return anyDevice ? DeviceNotice::available : DeviceNotice::missing;
}
