#include "features/messenger/presentation/shell/state/workspace_voice_note_steps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "core/app_exception.h"
#include "core/chat/chat_api_client.h"
#include "core/chat/chat_json_reader.h"
#include "core/network/transport_exception.h"
#include "features/messenger/presentation/shell/state/outbox.h"
#include "features/messenger/presentation/shell/state/workspace_clock.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_permissions.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "features/messenger/presentation/shell/state/workspace_timer.h"
#include "features/messenger/presentation/voice/qt_voice_note_recorder.h"
#include "translations/app_translations.h"

namespace {

bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

SnackBarAction settingsAction(const std::function<void()>& open)
{
    return SnackBarAction::fromTable(QStringLiteral("open_settings"), open);
}

// Holds the recorder until its file is complete, also after the steps that made it are gone.
// Taken as a raw pointer: GCC 12 mishandles move-only coroutine parameters.
QCoro::Task<void> finishRecording(VoiceNoteRecorder* owned)
{
    const std::unique_ptr<VoiceNoteRecorder> recorder(owned);
    try {
        co_await recorder->stop();
    } catch (...) {
        // What was written stays; an unplayable file fails its upload when offered.
    }
}

}  // namespace

WorkspaceVoiceNoteSteps::WorkspaceVoiceNoteSteps(WorkspaceState& state)
    : WorkspaceStepGroup(state), temporaryDirectory_(QDir::tempPath())
{
    // The settings section holds the microphone choice. The snack that offers it may outlive
    // this workspace.
    const QPointer<WorkspaceState> ws(&state);
    openSettings_ = [ws] {
        if (ws) ws->selectSection(3);
    };
    QObject::connect(&state, &WorkspaceState::sessionEnding, &state, [this] { keepRecording(); });
    QObject::connect(&state, &WorkspaceState::workspaceReset, &state, [this] { discardRecording(); });
    QObject::connect(&state, &WorkspaceState::disposing, &state, [this] { discardRecording(); });
}

WorkspaceVoiceNoteSteps::~WorkspaceVoiceNoteSteps() { discardRecording(); }

void WorkspaceVoiceNoteSteps::setRecorder(std::unique_ptr<VoiceNoteRecorder> recorder)
{
    recorder_ = std::move(recorder);
}

VoiceNoteRecorder& WorkspaceVoiceNoteSteps::recorder()
{
    if (!recorder_)
        recorder_ = std::make_unique<QtVoiceNoteRecorder>();
    return *recorder_;
}

void WorkspaceVoiceNoteSteps::stopTicker()
{
    if (ticker_)
        ticker_->stop();
    ticker_.reset();
}

// Nothing of a recording outlives its session: the microphone is released and the file goes.
void WorkspaceVoiceNoteSteps::discardRecording()
{
    stopTicker();
    if (recorderRunning_ && recorder_)
        recorder_->cancel();
    recorderRunning_ = false;
    starting_ = false;
    if (!file_.isEmpty())
        QFile::remove(file_);
    file_.clear();
}

void WorkspaceVoiceNoteSteps::keepRecording()
{
    // One still coming up is not a note yet.
    if (!recorderRunning_ || starting_ || file_.isEmpty())
        return;
    WorkspaceState& ws = state();
    const ComposerDrafts::Owner owner = ws.fields().addressee();
    if (owner.conversationId.isEmpty() && owner.userId.isEmpty())
        return;
    stopTicker();
    // A stop under way finishes by itself; the steps of the next session get a recorder of
    // their own.
    if (!stopping_ && recorder_)
        finishRecording(recorder_.release());
    recorderRunning_ = false;
    const ComposerDrafts& drafts = ws.fields().composerDrafts;
    // Interrupted, it waits in its conversation to be sent or discarded.
    const std::shared_ptr<Outbox> outbox = drafts.outbox();
    Outbox::Job kept{.account = drafts.account(),
                     .kind = Outbox::Kind::voiceNote,
                     .owner = owner,
                     .file = ComposerDrafts::PickedFile{ComposerDrafts::PickedFile::Kind::voiceNote, file_}};
    outbox->addWaiting(std::move(kept));
    file_.clear();
}

QString WorkspaceVoiceNoteSteps::recordingPath(const QString& temporaryDirectory, qint64 msecsSinceEpoch)
{
    const QString dir = QDir(temporaryDirectory).filePath(QStringLiteral("velmor-voice-notes-%1").arg(::getuid()));
    QDir().mkpath(dir);
    // Someone else's directory (or a link to one) under a shared /tmp is not ours to write in.
    const QFileInfo info(dir);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        throw std::runtime_error("The recording folder is not private.");
    if (!QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw std::runtime_error("The recording folder is not private.");
    return QDir(dir).filePath(QStringLiteral("voice_note_%1.m4a").arg(msecsSinceEpoch));
}

QCoro::Task<void> WorkspaceVoiceNoteSteps::toggleVoiceRecording()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const WorkspaceFields& f = ws.fields();
    if (guard.token().isEmpty() || f.isSendingMessage || f.isUploadingAttachment)
        co_return;
    if (f.isRecordingVoiceNote) {
        co_await stopAndSendVoiceRecording();
        co_return;
    }
    // A second press while the first still waits for the permission answer.
    if (starting_)
        co_return;
    if (isBlank(f.activeConversationId) && isBlank(f.activeRecipientUserId)) {
        ws.showInlineError(AppTranslations::text(QStringLiteral("select_a_conversation_first")));
        co_return;
    }
    starting_ = true;
    try {
        const DesktopMicrophonePermissionStatus status = co_await ws.services().permissions->requestMicrophone();
        if (!guard.isCurrent()) {
            if (guard.isShown())
                starting_ = false;
            co_return;
        }
        if (status == DesktopMicrophonePermissionStatus::denied || status == DesktopMicrophonePermissionStatus::restricted) {
            starting_ = false;
            ws.showInlineError(AppTranslations::text(QStringLiteral("microphone_blocked")),
                               settingsAction(openSettings_), std::chrono::seconds(8));
            co_return;
        }
        const bool allowed = co_await recorder().hasPermission();
        if (!guard.isCurrent()) {
            if (guard.isShown())
                starting_ = false;
            co_return;
        }
        if (!allowed) {
            starting_ = false;
            ws.showInlineError(AppTranslations::text(QStringLiteral("microphone_required")),
                               settingsAction(openSettings_), std::chrono::seconds(8));
            co_return;
        }
        const QString path = recordingPath(temporaryDirectory_, ws.services().clock->currentMSecsSinceEpoch());
        std::optional<QString> deviceId;
        const QString wanted = ws.fields().voiceNoteInputDeviceId.value_or(QString()).trimmed();
        if (!wanted.isEmpty()) {
            // A microphone that is gone records from the default input.
            for (const WorkspaceDevice& device : recorder().inputDevices())
                if (device.id == wanted) {
                    deviceId = device.id;
                    break;
                }
        }
        file_ = path;
        recorderRunning_ = true;
        const VoiceNoteFormat format{};
        co_await recorder().start(format, deviceId, path);
        if (!guard.isCurrent()) {
            // A reset while the recorder came up has already discarded; a disposal too.
            if (guard.isShown())
                discardRecording();
            co_return;
        }
        starting_ = false;
        // Kept under the name the recorder really writes, should the session end before the stop.
        if (const QString writing = recorder().recordingFile(); !writing.isEmpty())
            file_ = writing;
        stopTicker();
        ticker_ = ws.services().clock->createTimer();
        WorkspaceState* owner = &ws;
        // The time shown is what the note holds: a recorder that can tell counts what it has
        // captured, so the member sees when the microphone really records.
        const bool counted = recorder().capturedMs().has_value();
        if (counted) {
            ticker_->start(capturePollInterval, [this, owner] {
                if (!owner->isShown() || !owner->fields().isRecordingVoiceNote || !recorder_)
                    return;
                const qint64 captured = std::max<qint64>(0, recorder_->capturedMs().value_or(0));
                const auto held = std::chrono::seconds(captured / 1000);
                const bool capturing = captured > 0;
                const WorkspaceFields& now = owner->fields();
                if (now.recordingDuration != held || now.isMicrophoneCapturing != capturing)
                    owner->update([held, capturing](WorkspaceFields& g) {
                        g.recordingDuration = held;
                        g.isMicrophoneCapturing = capturing;
                    });
            });
        } else {
            ticker_->start(std::chrono::seconds(1), [owner] {
                if (owner->isShown())
                    owner->update([](WorkspaceFields& g) { g.recordingDuration += std::chrono::seconds(1); });
            });
        }
        ws.update([counted](WorkspaceFields& g) {
            g.isRecordingVoiceNote = true;
            g.recordingDuration = std::chrono::seconds(0);
            g.isMicrophoneCapturing = !counted;
            g.errorMessage.reset();
        });
    } catch (...) {
        if (!guard.isShown())
            co_return;
        const QString text = failureText(std::current_exception());
        discardRecording();
        if (!guard.isCurrent())
            co_return;
        ws.update([](WorkspaceFields& g) {
            g.isRecordingVoiceNote = false;
            g.recordingDuration = std::chrono::seconds(0);
            g.isMicrophoneCapturing = false;
        });
        ws.showInlineError(AppTranslations::text(QStringLiteral("unable_to_start_recording"), {{QStringLiteral("error"), text}}));
    }
}

QCoro::Task<void> WorkspaceVoiceNoteSteps::stopAndSendVoiceRecording()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    stopTicker();
    // The note goes to the conversation on screen when the recording stops, with what its
    // composer holds then as its caption: words typed later, or another conversation's draft
    // once the member has moved on, are not the note's.
    const ComposerDrafts::Owner target = ws.fields().addressee();
    const QString account = ws.fields().composerDrafts.account();
    // Held for the job's end, which may come after this workspace went (a sign-out).
    const std::shared_ptr<Outbox> outbox = ws.fields().composerDrafts.outbox();
    // Words whose own send may have arrived, or that are on their way, are no caption: they
    // stay in the composer, where Enter looks for them first.
    const QString written = ws.fields().editingMessage ? QString() : ws.fields().composerText;
    const bool carried = !ChatJsonReader::isBlank(written)
                         && (outbox->firstIn(account, target, Outbox::Stand::outcomeUnknown, std::nullopt, written)
                             || outbox->firstIn(account, target, Outbox::Stand::onItsWay, std::nullopt, written));
    const QString composed = carried ? QString() : written;
    const qint64 newestBefore = ws.fields().newestMessageId();
    const auto unlessEmpty = [](const QString& id) { return id.isEmpty() ? std::nullopt : std::optional<QString>(id); };
    const std::optional<QString> conversationId = unlessEmpty(target.conversationId);
    const std::optional<QString> recipientUserId = unlessEmpty(target.userId);
    auto reset = [&ws](std::optional<QString> message) {
        ws.update([](WorkspaceFields& g) {
            g.isRecordingVoiceNote = false;
            g.isUploadingAttachment = false;
            g.recordingDuration = std::chrono::seconds(0);
            g.isMicrophoneCapturing = false;
        });
        if (message)
            ws.showInlineError(*message);
    };
    std::optional<quint64> held;
    // Only a failure of the send itself may leave the note on the server, not one of its upload.
    bool sending = false;
    try {
        stopping_ = true;
        std::optional<QString> path = co_await recorder().stop();
        if (!guard.isShown())
            co_return;
        stopping_ = false;
        recorderRunning_ = false;
        if (!guard.isCurrent()) {
            // The session's end has kept the note with its drafts.
            discardRecording();
            co_return;
        }
        ws.update([](WorkspaceFields& g) {
            g.isRecordingVoiceNote = false;
            g.isUploadingAttachment = true;
        });
        // The field is writable again: the member goes on typing there.
        Q_EMIT ws.composerFocusReturned();
        if (isBlank(path)) {
            discardRecording();
            reset(AppTranslations::text(QStringLiteral("voice_recording_empty")));
            co_return;
        }
        if (!QFileInfo(*path).isFile()) {
            discardRecording();
            reset(AppTranslations::text(QStringLiteral("recorded_audio_not_found")));
            co_return;
        }
        // From here the note travels with the drafts: when this workspace goes while it uploads
        // (a sign-out), the next one of its account offers it again, and the file goes with it.
        if (file_ != *path)
            QFile::remove(file_);
        file_.clear();
        // The note and its caption are one job: its caption is handed over with it at a sign-out
        // or a switch, and leaves every composer once the note is taken.
        Outbox::Job job{.account = account,
                        .kind = Outbox::Kind::voiceNote,
                        .owner = target,
                        .composed = ChatJsonReader::isBlank(composed) ? QString() : composed,
                        .file = ComposerDrafts::PickedFile{ComposerDrafts::PickedFile::Kind::voiceNote, *path},
                        .newestIdBefore = newestBefore};
        held = outbox->add(std::move(job));
        ChatApiClient* chat = ws.services().chatClient;
        const ChatUploadResult upload = co_await chat->uploadVoiceNote(*path, guard.token());
        if (!guard.isShown()) {
            outbox->settle(*held, Outbox::Stand::refused);
            co_return;
        }
        // After a switch of account the note still goes, with the session it was recorded under,
        // to where it was recorded.
        const QString caption = composed.trimmed();
        // Built before the co_await: GCC 12 loses temporaries made inside one.
        ChatApiClient::MessageContent content{.message = caption, .voiceNoteSource = upload.source()};
        sending = true;
        const ChatSendMessageResult sent =
            co_await chat->sendMessage(conversationId, recipientUserId, guard.token(), std::move(content));
        // Taken: the caption leaves every composer of the account, also after a switch or a
        // sign-out, and the recording has done its work.
        outbox->settle(*held, Outbox::Stand::taken);
        if (!guard.isCurrent())
            co_return;
        // Merged only into the conversation it went to, should another be open by now.
        const bool sameTarget = guard.forThread(target).isCurrent();
        if (sameTarget && sent.lastMessage())
            ws.loading().appendNewMessages({*sent.lastMessage()});
        QList<ChatConversationSummary> rows = co_await ws.loading().refreshConversationsAfterSuccess();
        if (!guard.isCurrent())
            co_return;
        const QString sentTo = sent.conversationId().trimmed();
        ws.update([&](WorkspaceFields& g) {
            g.conversations = std::move(rows);
            if (sameTarget && !sentTo.isEmpty())
                g.activeConversationId = sentTo;
            g.isUploadingAttachment = false;
            g.recordingDuration = std::chrono::seconds(0);
            g.isMicrophoneCapturing = false;
        });
        if (sameTarget && !sentTo.isEmpty())
            co_await ws.loading().loadConversation(sentTo, recipientUserId, true);
    } catch (...) {
        // A recording cannot be made again: the note waits with its file for its account and
        // conversation, offered to send again or discard; one that may have arrived is looked
        // for first.
        const std::exception_ptr failed = std::current_exception();
        if (held) {
            const Outbox::Stand stand = sending ? Outbox::standAfter(failed) : Outbox::Stand::refused;
            outbox->settle(*held, stand, guard.isCurrent() ? failureText(failed) : QString());
        }
        // After a reset the recorder is the new session's.
        if (!guard.isCurrent())
            co_return;
        stopping_ = false;
        recorderRunning_ = false;
        discardRecording();
        const QString text = failureText(std::current_exception());
        reset(AppTranslations::text(QStringLiteral("unable_to_send_voice_note"), {{QStringLiteral("error"), text}}));
    }
}
