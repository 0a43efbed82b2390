/*
 * Runs the settings section's work on the shared WorkspaceFields. The coroutines follow one
 * pattern: take a guard, await a client, permission or device call, ask the guard again, and only
 * then write the outcome through update() or show a message. Opening the section starts the first
 * loads of the device lists and the blocked users. Device work goes through one
 * AudioDevicesController, built on first use from the sources given to setDeviceSources.
 * Blocked-user loads and unblocking share blockedLists_, so that an answer overtaken by a later
 * step is dropped instead of bringing old rows back.
 */
#include "features/messenger/presentation/shell/state/workspace_settings_steps.h"

#include <QPointer>

#include <algorithm>

#include "core/app_exception.h"
#include "core/chat/chat_api_client.h"
#include "core/network/transport_exception.h"
#include "features/messenger/presentation/controllers/media_audio_input_device_source.h"
#include "features/messenger/presentation/shell/state/ui_host.h"
#include "features/messenger/presentation/shell/state/workspace_incoming_call_steps.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_notifier.h"
#include "features/messenger/presentation/shell/state/workspace_permissions.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "translations/app_translations.h"

namespace {

using namespace std::chrono_literals;

// An id or name the engine leaves out becomes an empty string, so the device keeps its row and its
// place.
QList<WorkspaceDevice> fromEngine(const QList<RtcDeviceInfo>& devices) {
    QList<WorkspaceDevice> out;
    out.reserve(devices.size());
    for (const RtcDeviceInfo& device : devices)
        out.append({device.deviceId.value_or(QString()), device.deviceName.value_or(QString())});
    return out;
}

}  // namespace

// The lambda captures this, so the connection hangs on connections_ rather than on the state. As
// the last member declared, connections_ is destroyed first, which cuts the link before the other
// members go.
WorkspaceSettingsSteps::WorkspaceSettingsSteps(WorkspaceState& state) : WorkspaceStepGroup(state) {
    QObject::connect(&state, &WorkspaceState::sectionOpened, &connections_, [this](int index) { sectionOpened(index); });
}

WorkspaceSettingsSteps::~WorkspaceSettingsSteps() = default;

// The existing controller was built on the earlier recorder and launcher, so it is dropped and the
// next devices() call builds another. A reference taken from devices() before this call must not
// be used after it. A null recorder makes devices() create a MediaAudioInputDeviceSource.
void WorkspaceSettingsSteps::setDeviceSources(std::shared_ptr<AudioInputDeviceSource> recorder,
                                              AudioDevicesController::SettingsLauncher launcher) {
    recorder_ = std::move(recorder);
    launcher_ = std::move(launcher);
    devices_.reset();
}

// Built on first use and then kept. The controller gets the recorder as a raw pointer, so
// recorder_ must stay alive as long as it does; recorder_ is declared before devices_ and
// therefore destroyed after it. The engines are those of the incoming call steps.
AudioDevicesController& WorkspaceSettingsSteps::devices() {
    if (!devices_) {
        if (!recorder_) recorder_ = std::make_shared<MediaAudioInputDeviceSource>();
        const WorkspaceServices& services = state().services();
        devices_ = std::make_unique<AudioDevicesController>(
            recorder_.get(), state().steps<WorkspaceIncomingCallSteps>().engines(), services.preferences,
            services.permissions, launcher_);
    }
    return *devices_;
}

// Only the four chosen ids are filled in. The device lists stay as they are, so sectionOpened
// still finds them empty and loads them later.
void WorkspaceSettingsSteps::restoreStoredDeviceIds() {
    try {
        // Read completely before update() runs, so a throw here leaves no field half changed.
        const AudioDevicesState stored = devices().storedChoices();
        state().update([&stored](WorkspaceFields& f) {
            f.voiceNoteInputDeviceId = stored.voiceNoteInputDeviceId;
            f.callInputDeviceId = stored.callInputDeviceId;
            f.callOutputDeviceId = stored.callOutputDeviceId;
            f.callCameraDeviceId = stored.callCameraDeviceId;
        });
    } catch (...) {
    }
}

// Called for each section the user opens. One non-empty device list is enough to skip the device
// load; the tasks are started and not awaited, and each reports its own failure in the fields.
void WorkspaceSettingsSteps::sectionOpened(int index) {
    if (index != settingsSection) return;
    const WorkspaceFields& f = state().fields();
    if (!f.isLoadingAudioDevices && f.voiceNoteInputDevices.isEmpty() && f.callInputDevices.isEmpty()
        && f.callOutputDevices.isEmpty() && f.callCameraDevices.isEmpty())
        loadAudioDevicePreferences();
    // An empty list also means that nobody is blocked, so in that case each opening of the section
    // fetches again.
    if (!f.isLoadingBlockedUsers && f.blockedUsers.isEmpty()) loadBlockedUsers();
}

// The text goes to the section's notice first and then to the short message. Passing an action
// also makes the message persistent, as WorkspaceState::showSnackBar sets that flag whenever there
// is one.
void WorkspaceSettingsSteps::showSettingsError(const QString& text, std::optional<SnackBarAction> action,
                                               std::chrono::milliseconds duration) {
    state().update([&text](WorkspaceFields& f) { f.settingsErrorMessage = text; });
    state().showSnackBar(text, std::move(action), duration);
}

// The blocked-user steps call beginStep() directly instead, because they have an error field of
// their own and must leave a device failure standing.
WorkspaceStepGuard WorkspaceSettingsSteps::beginSettingsStep() {
    state().update([](WorkspaceFields& f) { f.settingsErrorMessage.reset(); });
    return state().beginStep();
}

// Goes straight to the host, past the isShown() test in WorkspaceState::showSnackBar, so callers
// must ask their guard first. The request carries the table key, not a finished text. Without a
// host nothing is shown.
void WorkspaceSettingsSteps::showMessage(const QString& key, std::chrono::milliseconds duration) {
    if (UiHost* host = state().services().uiHost) {
        SnackBarRequest request = SnackBarRequest::fromTable(key);
        request.duration = duration;
        host->showSnackBar(std::move(request));
    }
}

// ---- Blocked users ----

QCoro::Task<void> WorkspaceSettingsSteps::loadBlockedUsers(bool loadMore, bool silent) {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    // Without a session there is nothing to ask the server; a silent load ends without a word, any
    // other leaves the reason in the list's notice.
    if (guard.token().isEmpty()) {
        if (!silent)
            ws.update([](WorkspaceFields& f) {
                f.blockedUsersErrorMessage = AppTranslations::text(QStringLiteral("missing_session_token"));
            });
        co_return;
    }
    const WorkspaceFields& now = ws.fields();
    // A further page needs an offset from the previous answer and no other page load under way. A
    // plain reload gives way to one already running, but a silent one goes ahead, since it follows
    // an unblock and the running one may have been answered before it.
    if (loadMore) {
        if (now.isLoadingMoreBlockedUsers || !now.blockedUsersHasMore || !now.blockedUsersNextOffset) co_return;
    } else if (now.isLoadingBlockedUsers && !silent) {
        co_return;
    }
    // No offset asks for the first page.
    const std::optional<qint64> offset = loadMore ? now.blockedUsersNextOffset : std::nullopt;
    // A later reload's answer wins; the latest one also ends the spinners of those it outdated.
    const WorkspaceStepGuard fresh =
        guard.forRequest(blockedLists_, loadMore ? blockedLists_.adding() : blockedLists_.replacing());
    // A silent load shows no spinner and leaves the present notice alone until its own answer
    // arrives.
    if (!silent)
        ws.update([loadMore](WorkspaceFields& f) {
            (loadMore ? f.isLoadingMoreBlockedUsers : f.isLoadingBlockedUsers) = true;
            f.blockedUsersErrorMessage.reset();
        });
    try {
        const ChatBlockedUsersPage page = co_await ws.services().chatClient->fetchBlockedUsers(offset, guard.token());
        // Asks fresh, not guard: the session may be unchanged while a later reload or an unblock
        // has outdated this answer. Nothing is written then, not even the loading flags.
        if (!fresh.isCurrent()) co_return;
        ws.update([&page, loadMore](WorkspaceFields& f) {
            // A further page may repeat users already loaded, so it is merged; a reload replaces
            // the list, which also removes users no longer blocked.
            f.blockedUsers = loadMore ? mergeBlockedUsers(f.blockedUsers, page.items()) : page.items();
            f.blockedUsersNextOffset = page.nextOffset();
            f.blockedUsersHasMore = page.hasMore();
            f.isLoadingBlockedUsers = false;
            f.isLoadingMoreBlockedUsers = false;
            f.blockedUsersErrorMessage.reset();
        });
    } catch (...) {
        // A silent load's failure is written to the notice too. The users already loaded, the
        // offset and the has-more flag stay, so the list remains usable and paging can be tried
        // again.
        if (!fresh.isCurrent()) co_return;
        const QString text = failureText(std::current_exception());
        ws.update([&text](WorkspaceFields& f) {
            f.isLoadingBlockedUsers = false;
            f.isLoadingMoreBlockedUsers = false;
            f.blockedUsersErrorMessage = text;
        });
    }
}

// The hash maps a user id to its index in merged; entries are never removed, so an index stays
// right. For loaded [a, b] and incoming [b, c], the second b overwrites index 1 and c is appended
// at 2, giving [a, b, c] with the newer b.
QList<ChatBlockedUser> WorkspaceSettingsSteps::mergeBlockedUsers(const QList<ChatBlockedUser>& loaded,
                                                                 const QList<ChatBlockedUser>& incoming) {
    QList<ChatBlockedUser> merged;
    QHash<QString, qsizetype> positions;
    for (const QList<ChatBlockedUser>* list : {&loaded, &incoming}) {
        for (const ChatBlockedUser& user : *list) {
            const auto found = positions.constFind(user.userId());
            if (found != positions.constEnd()) {
                merged[*found] = user;
            } else {
                positions.insert(user.userId(), merged.size());
                merged.append(user);
            }
        }
    }
    return merged;
}

// The user is taken by value because the coroutine needs it after the caller's own copy may be
// gone. The id is trimmed once here and compared with trimmed ids below.
QCoro::Task<void> WorkspaceSettingsSteps::unblockUserFromSettings(ChatBlockedUser user) {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const QString id = user.userId().trimmed();
    // unblockingUserId serves as a lock: while one unblock is running, another is ignored, even
    // for a different member.
    if (guard.token().isEmpty() || id.isEmpty() || ws.fields().unblockingUserId) co_return;
    ws.update([&id](WorkspaceFields& f) {
        f.unblockingUserId = id;
        f.blockedUsersErrorMessage.reset();
    });
    QString message;
    // The failure is kept instead of being handled in the catch block, because co_await is not
    // allowed inside a handler and an unclear outcome needs another request.
    std::exception_ptr error;
    try {
        message = co_await ws.services().chatClient->unblockUser(guard.token(), id);
    } catch (...) {
        error = std::current_exception();
    }
    if (!guard.isCurrent()) co_return;
    // An unblock whose answer was lost may have been made: the server's list tells, so that it
    // is not reported as failed (when the list has more pages, its absence proves nothing).
    if (error && TransportException::leftOutcomeUnknown(error)) {
        // If this check fails as well, now stays empty and the first error stands.
        std::optional<ChatBlockedUsersPage> now;
        try {
            now = co_await ws.services().chatClient->fetchBlockedUsers(std::nullopt, guard.token());
        } catch (...) {
        }
        if (!guard.isCurrent()) co_return;
        if (now && !now->hasMore()
            && std::none_of(now->items().cbegin(), now->items().cend(),
                            [&id](const ChatBlockedUser& u) { return u.userId().trimmed() == id; })) {
            error = nullptr;
            // The server's message was lost with its answer, so the client's own confirmation text
            // takes its place.
            message = ChatApiClient::blockConfirmation(false);
        }
    }
    // Rethrowing brings a failed unblock to the same handler as a failure in the steps after it.
    try {
        if (error) std::rethrow_exception(error);
        // A list fetched before the unblock still names the member.
        blockedLists_.outdate();
        // The row goes at once, without waiting for the reload below, and resetting the id lets
        // the next unblock start.
        ws.update([&id](WorkspaceFields& f) {
            f.blockedUsers.removeIf([&id](const ChatBlockedUser& u) { return u.userId().trimmed() == id; });
            f.unblockingUserId.reset();
        });
        const std::optional<ChatConversationDetails>& open = ws.fields().activeConversation;
        if (open && open->userId().trimmed() == id) {
            // The id is copied out first, since the open conversation in the fields can change
            // while the load is awaited.
            const QString conversationId = open->conversationId();
            co_await ws.loading().loadConversation(conversationId, id, true);
            if (!guard.isCurrent()) co_return;
        }
        // Not awaited, so the confirmation shows without delay. It starts again from the first
        // page, which sets the paging offset anew after the removed row, and its answer also
        // clears the loading flags of a load that outdate() made stale.
        loadBlockedUsers(false, true);
        if (UiHost* host = ws.services().uiHost) host->showSnackBar(SnackBarRequest{.message = message});
    } catch (...) {
        if (!guard.isCurrent()) co_return;
        const QString text = failureText(std::current_exception());
        // The lock must be released on this path too, or later unblocks would be turned away.
        ws.update([&text](WorkspaceFields& f) {
            f.unblockingUserId.reset();
            f.blockedUsersErrorMessage = text;
        });
        // The blocked-user list's notice shows it; the conversation's error line is not for it.
        ws.showSnackBar(AppTranslations::text(QStringLiteral("unable_to_unblock_user"), {{QStringLiteral("error"), text}}));
    }
}

// ---- Devices ----

QCoro::Task<void> WorkspaceSettingsSteps::loadAudioDevicePreferences() {
    WorkspaceState& ws = state();
    // No session token takes part in the device steps, and they ask the guard isShown() where the
    // blocked-user steps ask isCurrent().
    const WorkspaceStepGuard guard = beginSettingsStep();
    // This flag keeps sectionOpened from starting a second load while the lists are still empty.
    ws.update([](WorkspaceFields& f) { f.isLoadingAudioDevices = true; });
    try {
        const AudioDevicesState loaded = co_await devices().load(ws.inputs().settings);
        if (!guard.isShown()) co_return;
        // The chosen ids and the lists they refer to change in one update, so a view does not see
        // a choice beside an outdated list.
        ws.update([&loaded](WorkspaceFields& f) {
            f.voiceNoteInputDeviceId = loaded.voiceNoteInputDeviceId;
            f.callInputDeviceId = loaded.callInputDeviceId;
            f.callOutputDeviceId = loaded.callOutputDeviceId;
            f.callCameraDeviceId = loaded.callCameraDeviceId;
            f.voiceNoteInputDevices = loaded.voiceNoteInputDevices;
            f.callInputDevices = fromEngine(loaded.callInputDevices);
            f.callOutputDevices = fromEngine(loaded.callOutputDevices);
            f.callCameraDevices = fromEngine(loaded.callCameraDevices);
            f.isLoadingAudioDevices = false;
        });
    } catch (...) {
        // The failure appears only in the section's notice, without a short message. Lists that
        // were loaded earlier stay; if all are empty, the next opening of the section tries again.
        if (!guard.isShown()) co_return;
        const QString text = failureText(std::current_exception());
        ws.update([&text](WorkspaceFields& f) {
            f.isLoadingAudioDevices = false;
            f.settingsErrorMessage = text;
        });
    }
}

// The key selects the stored entry and the member pointer the field that mirrors it. Both are
// taken by value, like the id, since they are needed across the suspension.
QCoro::Task<void> WorkspaceSettingsSteps::saveDevice(QString key, std::optional<QString> deviceId,
                                                     std::optional<QString> WorkspaceFields::*field) {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = beginSettingsStep();
    try {
        const std::optional<QString> stored = co_await devices().savePreference(key, deviceId);
        if (!guard.isShown()) co_return;
        // The field takes what savePreference returned, not the requested id, and only after the
        // save has succeeded.
        ws.update([&stored, field](WorkspaceFields& f) { f.*field = stored; });
    } catch (...) {
        // The views start this without awaiting: the failure is shown, the field unchanged.
        if (!guard.isShown()) co_return;
        showSettingsError(failureText(std::current_exception()));
    }
}

// This and the next three are not coroutines but hand back saveDevice's task. The key and the
// member must name the same choice: the four members have one type, so the compiler would not
// notice a mix-up.
QCoro::Task<void> WorkspaceSettingsSteps::saveVoiceNoteInputDevice(std::optional<QString> deviceId) {
    return saveDevice(AudioDevicesController::voiceNoteInputDeviceKey, std::move(deviceId),
                      &WorkspaceFields::voiceNoteInputDeviceId);
}

QCoro::Task<void> WorkspaceSettingsSteps::saveCallInputDevice(std::optional<QString> deviceId) {
    return saveDevice(AudioDevicesController::callInputDeviceKey, std::move(deviceId),
                      &WorkspaceFields::callInputDeviceId);
}

QCoro::Task<void> WorkspaceSettingsSteps::saveCallOutputDevice(std::optional<QString> deviceId) {
    return saveDevice(AudioDevicesController::callOutputDeviceKey, std::move(deviceId),
                      &WorkspaceFields::callOutputDeviceId);
}

QCoro::Task<void> WorkspaceSettingsSteps::saveCallCameraDevice(std::optional<QString> deviceId) {
    return saveDevice(AudioDevicesController::callCameraDeviceKey, std::move(deviceId),
                      &WorkspaceFields::callCameraDeviceId);
}

// ---- Desktop settings ----

QCoro::Task<void> WorkspaceSettingsSteps::openSoundSettings() {
    const WorkspaceStepGuard guard = beginSettingsStep();
    try {
        // Success shows nothing; only a failure is reported.
        co_await devices().openSoundSettings();
    } catch (...) {
        if (!guard.isShown()) co_return;
        showSettingsError(failureText(std::current_exception()));
    }
}

QCoro::Task<void> WorkspaceSettingsSteps::openNotificationPermissionSettings() {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = beginSettingsStep();
    WorkspaceNotifier* notifier = ws.services().notifier;
    try {
        // Thrown rather than returned, so that a missing notifier is reported through the same
        // handler as any other failure.
        if (!notifier) throw std::runtime_error(AppTranslations::text(QStringLiteral("unable_to_open_notification_settings")).toStdString());
        // Permission is asked for first and the state read afterwards, so that a consent just
        // given spares the user the settings window.
        co_await notifier->requestNotificationPermission();
        const std::optional<bool> enabled = co_await notifier->areNotificationsEnabled();
        if (!guard.isShown()) co_return;
        // An unknown state counts as not enabled and leads on to the settings.
        if (enabled.value_or(false)) {
            showMessage(QStringLiteral("notification_access_enabled"), 4s);
            co_return;
        }
        co_await notifier->openNotificationSettings();
        if (!guard.isShown()) co_return;
        showMessage(QStringLiteral("notification_settings_opened"), 7s);
    } catch (...) {
        if (!guard.isShown()) co_return;
        showSettingsError(failureText(std::current_exception()), std::nullopt, 8s);
    }
}

QCoro::Task<void> WorkspaceSettingsSteps::openCameraPermissionSettings() {
    return openPrivacySettings(Privacy::camera);
}

QCoro::Task<void> WorkspaceSettingsSteps::openMicrophonePermissionSettings() {
    return openPrivacySettings(Privacy::microphone);
}

// Opens the desktop's page first and reads the permission afterwards, which decides the message:
// granted reloads the devices and says so, anything else only says that the settings were opened.
// Without a permissions service the state cannot be read and counts as not granted.
QCoro::Task<void> WorkspaceSettingsSteps::openPrivacySettings(Privacy which) {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = beginSettingsStep();
    const bool camera = which == Privacy::camera;
    WorkspacePermissions* permissions = ws.services().permissions;
    try {
        bool granted = false;
        if (camera) {
            co_await devices().openCameraPermissionSettings();
            if (permissions) {
                const DesktopCameraPermissionStatus status = co_await permissions->cameraStatus();
                granted = status == DesktopCameraPermissionStatus::granted;
            }
        } else {
            co_await devices().openMicrophonePermissionSettings();
            if (permissions) {
                const DesktopMicrophonePermissionStatus status = co_await permissions->microphoneStatus();
                granted = status == DesktopMicrophonePermissionStatus::granted;
            }
        }
        if (!guard.isShown()) co_return;
        if (!granted) {
            showMessage(camera ? QStringLiteral("camera_settings_opened") : QStringLiteral("microphone_settings_opened"),
                        7s);
            co_return;
        }
        // Lists read before access was granted may be out of date. This load catches its own
        // failures, so the message below appears even when it fails, with the reason in the
        // section's notice.
        co_await loadAudioDevicePreferences();
        if (!guard.isShown()) co_return;
        showMessage(camera ? QStringLiteral("camera_access_granted") : QStringLiteral("microphone_access_granted"), 4s);
    } catch (...) {
        if (!guard.isShown()) co_return;
        // The action starts this same step again for the same device.
        showSettingsError(failureText(std::current_exception()),
                          camera ? openCameraSettingsAction() : openMicrophoneSettingsAction(), 8s);
    }
}

// The message can outlast the workspace, so the action holds a QPointer and does nothing once the
// state is gone. The step group is looked up at the click rather than captured.
SnackBarAction WorkspaceSettingsSteps::openCameraSettingsAction() {
    const QPointer<WorkspaceState> ws(&state());
    return SnackBarAction::fromTable(QStringLiteral("open_settings"), [ws] {
        if (ws) ws->steps<WorkspaceSettingsSteps>().openCameraPermissionSettings();
    });
}

// Guarded like the camera's action, as it too may be clicked after the workspace has closed.
SnackBarAction WorkspaceSettingsSteps::openMicrophoneSettingsAction() {
    const QPointer<WorkspaceState> ws(&state());
    return SnackBarAction::fromTable(QStringLiteral("open_settings"), [ws] {
        if (ws) ws->steps<WorkspaceSettingsSteps>().openMicrophonePermissionSettings();
    });
}
