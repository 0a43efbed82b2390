/*
 * Keeps four device ids as preferences and gathers the devices they can be chosen from. A load
 * reads the stored ids first, then the recorder's inputs, then the call devices from a short-lived
 * engine, and joins them in one state. Failures go two ways: a listing that throws becomes empty
 * lists, while a missing preferences store throws to the caller. Settings pages are opened by
 * trying programs in order until the launcher reports that one has started.
 */
#include "features/messenger/presentation/controllers/audio_devices_controller.h"

#include "translations/app_translations.h"

#include <QProcess>

#include <stdexcept>

#include "core/rtc/rtc_engine.h"
#include "core/storage/preferences_store.h"
#include "core/storage/storage_exception.h"
#include "features/messenger/presentation/controllers/audio_input_device_source.h"
#include "features/messenger/presentation/shell/state/workspace_permissions.h"

// These texts are the storage keys themselves: after changing one, a choice saved under the old
// text is no longer found.
const QString AudioDevicesController::voiceNoteInputDeviceKey = QStringLiteral("voice_note_input_device_id");
const QString AudioDevicesController::callInputDeviceKey = QStringLiteral("call_input_device_id");
const QString AudioDevicesController::callOutputDeviceKey = QStringLiteral("call_output_device_id");
const QString AudioDevicesController::callCameraDeviceKey = QStringLiteral("call_camera_device_id");

namespace {

using Commands = QList<QPair<QString, QStringList>>;

// Linux has no one address for these pages: GNOME, then KDE Plasma 6 and 5, then a mixer.
const Commands soundCommands = {
    {QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}},
    {QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}},
    {QStringLiteral("systemsettings5"), {QStringLiteral("kcm_pulseaudio")}},
    {QStringLiteral("pavucontrol"), {}},
};
const Commands cameraCommands = {
    {QStringLiteral("gnome-control-center"), {QStringLiteral("camera")}},
};
const Commands microphoneCommands = {
    {QStringLiteral("gnome-control-center"), {QStringLiteral("microphone")}},
};

}  // namespace

AudioDevicesController::AudioDevicesController(AudioInputDeviceSource* recorder,
                                               std::shared_ptr<RtcEngineFactory> engines,
                                               PreferencesStore* preferences, WorkspacePermissions* permissions,
                                               SettingsLauncher launcher)
    : recorder_(recorder), engines_(std::move(engines)), preferences_(preferences), permissions_(permissions),
      launcher_(std::move(launcher)) {
    // Calling an empty std::function throws, so a default is put in here and the methods below can
    // call the launcher unchecked. A detached program keeps running after this one exits.
    if (!launcher_)
        launcher_ = [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        };
}

PreferencesStore& AudioDevicesController::openPreferences() const {
    if (!preferences_) throw StorageException(QStringLiteral("The preferences store is not available."));
    return *preferences_;
}

AudioDevicesState AudioDevicesController::storedChoices() const {
    const PreferencesStore& store = openPreferences();
    AudioDevicesState state;
    state.voiceNoteInputDeviceId = store.getString(voiceNoteInputDeviceKey);
    state.callInputDeviceId = store.getString(callInputDeviceKey);
    state.callOutputDeviceId = store.getString(callOutputDeviceKey);
    state.callCameraDeviceId = store.getString(callCameraDeviceKey);
    return state;
}

QCoro::Task<AudioDevicesState> AudioDevicesController::load(AppSettings settings) {
    // This stands outside any try, so a missing store ends the load here, before an engine has
    // been created.
    AudioDevicesState state = storedChoices();
    state.voiceNoteInputDevices = listVoiceNoteInputDevices();
    const CallDevices calls = co_await safeListCallDevices(std::move(settings));
    state.callInputDevices = calls.recording;
    state.callOutputDevices = calls.playback;
    state.callCameraDevices = calls.video;
    co_return state;
}

QList<WorkspaceDevice> AudioDevicesController::listVoiceNoteInputDevices() const {
    if (!recorder_) return {};
    try {
        return recorder_->inputDevices();
    } catch (...) {
        return {};
    }
}

QCoro::Task<AudioDevicesController::CallDevices> AudioDevicesController::safeListCallDevices(AppSettings settings) {
    // With a blank app id or no factory there is nothing to start an engine with, so the lists
    // come back empty and the stored choices are still loaded.
    const QString appId = settings.agoraAppId.trimmed();
    if (appId.isEmpty() || !engines_) co_return CallDevices{};
    // The shared pointer lives in the coroutine's frame and so holds the engine across all the
    // awaits below, up to its release.
    const std::shared_ptr<RtcEngine> engine = engines_->createRtcEngine();
    if (!engine) co_return CallDevices{};
    CallDevices lists;
    try {
        const RtcEngineContext context{appId, Rtc::ChannelProfileType::channelProfileCommunication};
        co_await engine->initialize(context);
        lists.recording = co_await engine->enumerateRecordingDevices();
        lists.playback = co_await engine->enumeratePlaybackDevices();
        lists.video = co_await engine->enumerateVideoDevices();
    } catch (...) {
        // The lists stand or fall together: if the video listing throws after the other two have
        // succeeded, those are dropped as well.
        lists = CallDevices{};
    }
    // Reached after success and failure alike, even when initialize threw. It follows the handler
    // instead of sitting in it because C++ allows no co_await inside a catch block. A failing
    // release is swallowed so that it does not cost the caller the lists already gathered.
    try {
        co_await engine->release();
    } catch (...) {
    }
    co_return lists;
}

QCoro::Task<std::optional<QString>> AudioDevicesController::savePreference(QString key, std::optional<QString> value) {
    PreferencesStore& store = openPreferences();
    // No value, an empty one and a blank one all clear the key: "  " trims to nothing and is
    // removed, while " mic1 " is stored and returned as "mic1".
    const QString text = value.value_or(QString()).trimmed();
    if (text.isEmpty()) {
        store.remove(key);
        co_return std::nullopt;
    }
    store.setString(key, text);
    co_return text;
}

void AudioDevicesController::launchFirst(const SettingsLauncher& launch, const Commands& commands,
                                         const char* failure) {
    // The first true ends the search, so at most one program is opened. If the first two sound
    // commands cannot start, the third is tried, and the mixer comes last.
    for (const auto& [program, arguments] : commands) {
        if (launch(program, arguments)) return;
    }
    // The translation is looked up only after every command has failed. toStdString encodes it as
    // UTF-8, so whoever shows what() has to decode it that way.
    throw std::runtime_error(AppTranslations::text(QString::fromLatin1(failure)).toStdString());
}

// Nothing is awaited here; the co_return makes this a coroutine, so an exception from launchFirst
// is kept in the task and reaches whoever awaits it.
QCoro::Task<void> AudioDevicesController::openSoundSettings() {
    launchFirst(launcher_, soundCommands, "unable_to_open_sound_settings");
    co_return;
}

// The launcher is copied first: the controller may be gone when the prompt has been answered.
QCoro::Task<void> AudioDevicesController::openCameraPermissionSettings() {
    const SettingsLauncher launch = launcher_;
    if (permissions_) {
        // The last use of a member: after this wait only locals are touched. Any answer but
        // granted falls through to the settings page, as does having no permissions object.
        const DesktopCameraPermissionStatus status = co_await permissions_->requestCamera();
        if (status == DesktopCameraPermissionStatus::granted) co_return;
    }
    launchFirst(launch, cameraCommands, "unable_to_open_camera_settings");
}

QCoro::Task<void> AudioDevicesController::openMicrophonePermissionSettings() {
    // Same order as for the camera: copy the launcher, ask, then use only locals, because `this`
    // may no longer be valid after the wait.
    const SettingsLauncher launch = launcher_;
    if (permissions_) {
        const DesktopMicrophonePermissionStatus status = co_await permissions_->requestMicrophone();
        if (status == DesktopMicrophonePermissionStatus::granted) co_return;
    }
    launchFirst(launch, microphoneCommands, "unable_to_open_microphone_settings");
}
