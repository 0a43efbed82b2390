#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"

#include "features/messenger/presentation/shell/workspace_threads.h"

#include <QFileInfo>
#include <QCoroSignal>

#include "core/app_exception.h"
#include "core/chat/chat_json_reader.h"
#include "core/network/transport_exception.h"
#include "features/messenger/presentation/controllers/conversation_message_controller.h"
#include "features/messenger/presentation/conversations/message_composer_rules.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/ui_host.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "translations/app_translations.h"

// Like every step group: read what a request needs before its co_await and, after each one,
// touch nothing (not even `this`) until the guard says the workspace is still there.

namespace {

using Read = ChatJsonReader;

QString selectConversationFirst() { return AppTranslations::text(QStringLiteral("select_a_conversation_first")); }

// Where a send goes, as it was when the send started: the conversation on screen, or the
// contact a first message opens a conversation with.
using Target = ComposerDrafts::Owner;

QString trimmedOrEmpty(const std::optional<QString>& text) { return text ? Read::trimmed(*text) : QString(); }

Target targetOf(const WorkspaceFields& f) { return f.addressee(); }

std::optional<QString> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The member still looks at the conversation the send is for (a contact's, too, once a first
// message made it a conversation).
bool isStillOpen(const WorkspaceStepGuard& guard, const Target& target) { return guard.forThread(target).isCurrent(); }

using PickedFile = ComposerDrafts::PickedFile;

}  // namespace

WorkspaceComposeSteps::WorkspaceComposeSteps(WorkspaceState& state) : WorkspaceStepGroup(state) {
    QObject::connect(&state, &WorkspaceState::changed, &state, [this] {
        reconcileUnknownJobs();
        reconcileUnconfirmedEdit();
    });
}

QCoro::Task<void> WorkspaceComposeSteps::awaitJob(quint64 number) {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    // Held here: the outbox outlives every workspace that waits on it.
    const std::shared_ptr<Outbox> outbox = ws.fields().composerDrafts.outbox();
    ws.update([](WorkspaceFields& f) {
        f.isSendingMessage = true;
        f.errorMessage.reset();
    });
    while (outbox->isOnItsWay(number)) co_await qCoro(outbox.get(), &Outbox::settled);
    if (guard.isCurrent()) ws.update([](WorkspaceFields& f) { f.isSendingMessage = false; });
}

void WorkspaceComposeSteps::adoptOutbox() {
    WorkspaceState& ws = state();
    Outbox* outbox = ws.fields().composerDrafts.outbox().get();
    QObject::connect(outbox, &Outbox::wentThrough, &ws, [this] { letTakenWordsGo(); });
    QObject::connect(outbox, &Outbox::settled, &ws, [this](quint64 number) { tellSettled(number); });
    letTakenWordsGo();
}

void WorkspaceComposeSteps::letTakenWordsGo() {
    WorkspaceState& ws = state();
    if (!ws.isShown()) return;
    const QList<Outbox::Job> taken = ws.fields().composerDrafts.outbox()->takeWordsToLetGo();
    if (taken.isEmpty()) return;
    ws.update([&taken](WorkspaceFields& f) {
        for (const Outbox::Job& job : taken) {
            f.clearSentText(job.account, job.owner, job.composed);
            if (!job.error.isEmpty() && f.errorMessage == job.error && job.account == f.composerDrafts.account())
                f.errorMessage.reset();
        }
    });
}

void WorkspaceComposeSteps::tellSettled(quint64 number) {
    WorkspaceState& ws = state();
    if (!ws.isShown()) return;
    const WorkspaceFields& f = ws.fields();
    const std::optional<Outbox::Job> job = f.composerDrafts.outbox()->find(number);
    if (!job || job->stand != Outbox::Stand::refused || !job->file) {
        // What shows busy comes from the jobs on their way.
        ws.update([](WorkspaceFields&) {});
        return;
    }
    // Another account's file waits for its account, offered in its conversation.
    if (job->account != f.composerDrafts.account()) return;
    // A recording is offered where it was recorded.
    if (ComposerDrafts::isSame(job->owner, targetOf(f))) offerKeptFile();
    else if (job->file->kind != PickedFile::Kind::voiceNote) tellFileKeptElsewhere(job->file->path, job->owner);
}

void WorkspaceComposeSteps::tellFileKeptElsewhere(const QString& path, const Target& target) {
    WorkspaceState& ws = state();
    QString where;
    for (const ChatConversationSummary& row : ws.fields().conversations)
        if (!target.conversationId.isEmpty() && row.conversationId() == target.conversationId) where = row.name();
    const QString name = QFileInfo(path).fileName();
    ws.showSnackBar(where.isEmpty()
                        ? SnackBarRequest::fromTable(QStringLiteral("file_not_sent"), {{QStringLiteral("name"), name}})
                        : SnackBarRequest::fromTable(QStringLiteral("file_not_sent_to"),
                                                     {{QStringLiteral("name"), name}, {QStringLiteral("conversation"), where}}));
}

void WorkspaceComposeSteps::reconcileUnconfirmedEdit() {
    if (!unconfirmedEdit_) return;
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    if (!f.editingMessage || f.editingMessage->id() != unconfirmedEdit_->messageId) {
        unconfirmedEdit_.reset();  // the edit ended, or another one began
        return;
    }
    if (!f.activeConversation || f.isSendingMessage) return;
    for (const ChatMessage& m : f.activeConversation->messages()) {
        if (m.id() != unconfirmedEdit_->messageId) continue;
        if (Read::trimmed(m.message()) != unconfirmedEdit_->text) return;
        const UnconfirmedEdit made = *std::exchange(unconfirmedEdit_, std::nullopt);
        ws.update([&made](WorkspaceFields& f) {
            if (Read::trimmed(f.composerText) == made.text) f.leaveEditMode();
            if (f.errorMessage == made.error) f.errorMessage.reset();
        });
        return;
    }
}

void WorkspaceComposeSteps::reconcileUnknownJobs() {
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    // Only once its conversation is on screen with its own messages.
    const QString id = trimmedOrEmpty(f.activeConversationId);
    if (id.isEmpty() || f.isLoadingConversation || !f.activeConversation || f.activeConversation->conversationId() != id)
        return;
    const std::shared_ptr<Outbox> outbox = f.composerDrafts.outbox();
    const QList<quint64> unknown =
        outbox->jobsIn(f.composerDrafts.account(), Target{id, QString()}, Outbox::Stand::outcomeUnknown);
    if (unknown.isEmpty()) return;
    const QString viewer = ws.viewerUserId();
    const ChatMessageList messages = f.activeConversation->messages();
    for (const quint64 number : unknown) {
        const std::optional<Outbox::Job> job = outbox->find(number);
        if (!job || job->kind == Outbox::Kind::edit) continue;
        const std::optional<Outbox::Look> look = Outbox::lookIn(*job, viewer, messages);
        // None of its own newer yet: it waits for the next page.
        if (!look) continue;
        if (*look == Outbox::Look::found) outbox->settle(number, Outbox::Stand::taken, job->error);
        else outbox->forget(number);
    }
}

WorkspaceComposeSteps::FileFilter WorkspaceComposeSteps::filterFor(AttachmentKind kind) {
    switch (kind) {
    case AttachmentKind::image: return FileFilter::images;
    case AttachmentKind::video: return FileFilter::videos;
    case AttachmentKind::file: break;
    }
    return FileFilter::anyFile;
}

// ---- Texts and edits ----

QCoro::Task<void> WorkspaceComposeSteps::sendMessage() {
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    const QString text = Read::trimmed(f.composerText);
    if (f.isSendingMessage || ws.token().isEmpty() || text.isEmpty()) co_return;
    if (f.editingMessage) {
        co_await saveEditedMessage(text);
        co_return;
    }
    // The same words are on their way already (a text, an upload's caption), perhaps from
    // before a switch away and back: sent again now, they would arrive twice.
    if (const std::optional<quint64> onItsWay = f.composerDrafts.outbox()->firstIn(
            f.composerDrafts.account(), targetOf(f), Outbox::Stand::onItsWay, std::nullopt, f.composerText)) {
        co_await awaitJob(*onItsWay);
        co_return;
    }
    // Words the server may have taken are looked for first. Awaited on a line of its own: with
    // the await inside `if (!co_await ... || ...)`, g++ 12's build sent the text all the same.
    const bool goOn = co_await lookForComposerWords();
    if (!goOn || Read::trimmed(ws.fields().composerText) != text) co_return;
    Send send;
    send.busy = Busy::sending;
    send.content.message = text;
    send.clearsComposer = true;
    co_await runSend(std::move(send));
}

QCoro::Task<void> WorkspaceComposeSteps::saveEditedMessage(QString text) {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const WorkspaceFields& f = ws.fields();
    if (!f.editingMessage || guard.token().isEmpty()) co_return;
    const ChatMessage editing = *f.editingMessage;
    const Target target = targetOf(f);
    ws.update([](WorkspaceFields& f) {
        f.isSendingMessage = true;
        f.errorMessage.reset();
    });
    std::exception_ptr failed;
    try {
        const ChatMessage updated = co_await ws.services().chatClient->editMessage(editing, guard.token(), text);
        if (!guard.isCurrent()) co_return;
        const bool here = isStillOpen(guard, target);
        if (here) replaceMessageLocally(updated);
        QList<ChatConversationSummary> rows = co_await ws.loading().refreshConversationsAfterSuccess(false);
        if (!guard.isCurrent()) co_return;
        const bool stillHere = here && isStillOpen(guard, target);
        ws.update([&](WorkspaceFields& f) {
            f.conversations = std::move(rows);
            f.isSendingMessage = false;
            // A search may have closed the conversation meanwhile: the edit of this message
            // is made all the same, so its edit mode ends too. An edit mode that ended already
            // (the member went away and came back) or is another message's stays as it is.
            if (f.editingMessage && f.editingMessage->id() == editing.id()) f.leaveEditMode();
        });
        if (stillHere && ws.services().uiHost)
            ws.services().uiHost->showSnackBar(
                {.message = AppTranslations::text(QStringLiteral("message_updated")), .messageId = updated.id()});
    } catch (...) {
        failed = std::current_exception();
    }
    if (!failed || !guard.isCurrent()) co_return;
    const QString failure = failureText(failed);
    bool here = isStillOpen(guard, target);
    // Edit mode stays on and the composer keeps the text, for another try, unless the
    // conversation shows the edit made. With no answer the server may have made it: it is
    // looked at once now, before anything is called failed.
    if (here && TransportException::leftOutcomeUnknown(failed)) {
        unconfirmedEdit_ = UnconfirmedEdit{editing.id(), Read::trimmed(text), failure};
        try {
            co_await ws.loading().loadConversation(ws.fields().activeConversationId, ws.fields().activeRecipientUserId, true);
        } catch (...) {
        }
        if (!guard.isCurrent()) co_return;
        here = isStillOpen(guard, target);
    }
    // Ending the busy state lets the reconciliation see the reloaded messages; an edit found
    // made then leaves edit mode and takes this error away with it.
    ws.update([&](WorkspaceFields& f) {
        f.isSendingMessage = false;
        if (here) f.errorMessage = failure;
    });
}

void WorkspaceComposeSteps::beginEditingMessage(const ChatMessage& message) {
    const QString text = Read::trimmed(message.message());
    if (text.isEmpty()) return;
    WorkspaceState& ws = state();
    ws.update([&](WorkspaceFields& f) {
        // What the member had written comes back when the edit ends.
        if (!f.editingMessage) f.composerDrafts.beginEdit(f.composerText);
        f.editingMessage = message;
        f.errorMessage.reset();
        f.composerText = text;
    });
    Q_EMIT ws.composerFocusRequested(true);
}

void WorkspaceComposeSteps::cancelEditingMessage() {
    state().update([](WorkspaceFields& f) {
        if (f.editingMessage) f.leaveEditMode();
        f.errorMessage.reset();
    });
}

void WorkspaceComposeSteps::replaceMessageLocally(const ChatMessage& message) {
    WorkspaceState& ws = state();
    if (!ws.fields().activeConversation) return;
    ws.update([&message](WorkspaceFields& f) {
        ChatMessageList messages =
            ConversationMessageController::replaceMessage(f.activeConversation->messages(), message);
        f.activeConversation = f.activeConversation->copyWith({.messages = std::move(messages)});
    });
}

// ---- Stickers, GIFs and attachments ----

QCoro::Task<void> WorkspaceComposeSteps::sendSticker(ChatStickerItem sticker) {
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    if (ws.token().isEmpty() || f.isSendingMessage || f.isUploadingAttachment) co_return;
    if (f.editingMessage) {
        ws.showInlineError(AppTranslations::text(QStringLiteral("finish_editing_first")));
        co_return;
    }
    Send send;
    send.busy = Busy::sending;
    if (sticker.id()) send.content.stickerId = sticker.id();
    else send.content.stickerSource = sticker.imageUrl();
    co_await runSend(std::move(send));
}

QCoro::Task<void> WorkspaceComposeSteps::sendGifUrl(QString url) {
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    if (ws.token().isEmpty() || f.isSendingMessage || f.isUploadingAttachment) co_return;
    if (!MessageComposerRules::isValidGifUrl(url)) {
        ws.update([](WorkspaceFields& f) { f.errorMessage = AppTranslations::text(QStringLiteral("enter_valid_gif_url")); });
        co_return;
    }
    Send send;
    send.busy = Busy::sending;
    send.content.photoSource = Read::trimmed(url);
    send.captionFromComposer = true;
    send.clearsComposer = true;
    co_await runSend(std::move(send));
}

QCoro::Task<void> WorkspaceComposeSteps::pickAndSendGif() {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const WorkspaceFields& f = ws.fields();
    if (guard.token().isEmpty() || f.isSendingMessage || f.isUploadingAttachment || !filePicker_) co_return;
    const FilePicker picker = filePicker_;
    const std::optional<QString> path = co_await picker(FileFilter::gif);
    if (!guard.isCurrent() || !path || Read::isBlank(*path)) co_return;
    co_await sendPickedGif(*path);
}

QCoro::Task<void> WorkspaceComposeSteps::sendPickedGif(QString path) {
    // As for an attachment: while a send is on its way the composer's words are that send's,
    // and a GIF would take them as its caption a second time.
    const WorkspaceFields& f = state().fields();
    if (f.isSendingMessage || f.isUploadingAttachment) co_return;
    co_await sendPickedFile(Upload::photo, path);
}

QCoro::Task<void> WorkspaceComposeSteps::pickAndSendAttachment(AttachmentKind kind) {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const WorkspaceFields& f = ws.fields();
    if (guard.token().isEmpty() || f.isSendingMessage || f.isUploadingAttachment || !filePicker_) co_return;
    const FilePicker picker = filePicker_;
    const std::optional<QString> path = co_await picker(filterFor(kind));
    if (!guard.isCurrent() || !path || Read::isBlank(*path)) co_return;
    const Upload upload = kind == AttachmentKind::image ? Upload::photo
                          : kind == AttachmentKind::video ? Upload::video
                                                          : Upload::file;
    co_await sendPickedFile(upload, *path);
}

QCoro::Task<void> WorkspaceComposeSteps::sendPickedFile(Upload upload, QString path) {
    Send send;
    send.busy = Busy::uploading;
    send.upload = upload;
    send.path = path;
    send.captionFromComposer = true;
    send.clearsComposer = true;
    co_await runSend(std::move(send));
}

void WorkspaceComposeSteps::offerKeptFile() {
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    const Target target = targetOf(f);
    const auto kept = f.composerDrafts.keptFileOf(target);
    if (!kept) return;
    const quint64 number = kept->first;
    const PickedFile& file = kept->second;
    if (!QFileInfo(file.path).isFile()) {
        // Gone from the disk meanwhile: there is nothing left to send.
        f.composerDrafts.outbox()->discard(number);
        offerKeptFile();
        return;
    }
    const bool voiceNote = file.kind == PickedFile::Kind::voiceNote;
    const char* label = file.kind == PickedFile::Kind::photo   ? "send_image"
                        : file.kind == PickedFile::Kind::video ? "send_video"
                        : voiceNote                            ? "retry"
                                                               : "send_file";
    SnackBarRequest offer = voiceNote ? SnackBarRequest::fromTable(QStringLiteral("voice_note_not_sent"))
                                      : SnackBarRequest::fromTable(QStringLiteral("file_not_sent"),
                                                                   {{QStringLiteral("name"), QFileInfo(file.path).fileName()}});
    // Sent again only in this conversation of this session; discarded from wherever the member
    // is, as long as the session lasts.
    const WorkspaceStepGuard session = ws.beginStep();
    const WorkspaceStepGuard guard = session.forThread(target);
    offer.action = SnackBarAction::fromTable(QString::fromLatin1(label), [this, guard, number] {
        if (guard.isCurrent()) sendKeptFile(number);
    });
    offer.persistent = true;
    offer.secondAction = SnackBarAction::fromTable(QStringLiteral("discard"), [this, session, number] {
        if (session.isCurrent()) discardKeptFile(number);
    });
    ws.showSnackBar(std::move(offer));
}

void WorkspaceComposeSteps::discardKeptFile(quint64 number) {
    WorkspaceState& ws = state();
    // Only one waiting: a file on its way again is no longer the offer's.
    const std::shared_ptr<Outbox> outbox = ws.fields().composerDrafts.outbox();
    const std::optional<Outbox::Job> job = outbox->find(number);
    if (!job || job->stand != Outbox::Stand::refused) return;
    outbox->discard(number);
    // The file goes; its caption is the member's words, and comes back to an empty composer of
    // its conversation rather than being lost with it.
    if (!job->words().isEmpty() && job->account == ws.fields().composerDrafts.account()
        && ComposerDrafts::isSame(job->owner, targetOf(ws.fields())) && !ws.fields().editingMessage
        && Read::isBlank(ws.fields().composerText))
        ws.update([&job](WorkspaceFields& f) { f.composerText = job->words(); });
    offerKeptFile();
}

QCoro::Task<void> WorkspaceComposeSteps::sendKeptFile(quint64 number) {
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    if (ws.token().isEmpty() || f.isSendingMessage || f.isUploadingAttachment) co_return;
    const auto kept = f.composerDrafts.keptFileOf(targetOf(f));
    if (!kept || kept->first != number || !f.composerDrafts.outbox()->resume(number)) co_return;
    Send send;
    send.busy = Busy::uploading;
    send.upload = uploadOf(kept->second.kind);
    send.path = kept->second.path;
    // It goes with its own caption, the words it was made with: the draft of now is not its.
    send.keptNumber = number;
    co_await runSend(std::move(send));
}

ComposerDrafts::PickedFile::Kind WorkspaceComposeSteps::kindOf(Upload upload) {
    switch (upload) {
    case Upload::photo: return PickedFile::Kind::photo;
    case Upload::video: return PickedFile::Kind::video;
    case Upload::voiceNote: return PickedFile::Kind::voiceNote;
    case Upload::file:
    case Upload::none: break;
    }
    return PickedFile::Kind::file;
}

WorkspaceComposeSteps::Upload WorkspaceComposeSteps::uploadOf(ComposerDrafts::PickedFile::Kind kind) {
    switch (kind) {
    case PickedFile::Kind::photo: return Upload::photo;
    case PickedFile::Kind::video: return Upload::video;
    case PickedFile::Kind::voiceNote: return Upload::voiceNote;
    case PickedFile::Kind::file: break;
    }
    return Upload::file;
}

// ---- The send sequence ----

QCoro::Task<bool> WorkspaceComposeSteps::lookForComposerWords() {
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    const Target target = targetOf(f);
    const QString account = f.composerDrafts.account();
    const std::shared_ptr<Outbox> outbox = f.composerDrafts.outbox();
    if (Read::isBlank(f.composerText)) co_return true;
    const std::optional<quint64> number =
        outbox->firstIn(account, target, Outbox::Stand::outcomeUnknown, std::nullopt, f.composerText);
    if (!number) co_return true;
    const QString open = target.conversationId;
    // A first message to a contact has no conversation to look in yet.
    if (open.isEmpty()) {
        outbox->forget(*number);
        co_return true;
    }
    const WorkspaceStepGuard guard = ws.beginStep().forThread(target);
    ws.update([](WorkspaceFields& f) {
        f.isSendingMessage = true;
        f.errorMessage.reset();
    });
    ChatApiClient* chat = ws.services().chatClient;
    const QString token = guard.token();
    const QString viewer = ws.viewerUserId();
    const auto lookError = std::make_shared<QString>();
    // With the account's own session: the conversation's newest messages say whether it arrived.
    std::function<QCoro::Task<Outbox::Look>()> look = [chat, token, open, viewer, outbox, number = *number,
                                                      lookError]() -> QCoro::Task<Outbox::Look> {
        try {
            const ChatMessagesPage page = co_await chat->fetchMessages(open, token);
            const std::optional<Outbox::Job> job = outbox->find(number);
            if (!job) co_return Outbox::Look::failed;
            // A fresh page with nothing of it: it is not there.
            co_return Outbox::lookIn(*job, viewer, ChatMessageList(page.messages())).value_or(Outbox::Look::notFound);
        } catch (...) {
            *lookError = failureText(std::current_exception());
        }
        co_return Outbox::Look::failed;
    };
    const bool goes = co_await outbox->lookBeforeSending(*number, std::move(look));
    if (guard.isSameSession()) ws.update([](WorkspaceFields& f) { f.isSendingMessage = false; });
    if (!guard.isCurrent()) co_return false;
    // Found, its words have left the composer; the look failed: nothing goes, and the next
    // Enter looks again.
    if (!goes && !lookError->isEmpty()) {
        const QString error = *lookError;
        ws.update([&error](WorkspaceFields& f) { f.errorMessage = error; });
    }
    co_return goes;
}

QCoro::Task<void> WorkspaceComposeSteps::runSend(Send send) {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const WorkspaceFields& f = ws.fields();
    // Read once: the whole send goes to the conversation on screen when it started, with the
    // text written there then.
    const Target target = targetOf(f);
    const std::optional<QString> conversationId = unlessEmpty(target.conversationId);
    const std::optional<QString> recipientUserId = unlessEmpty(target.userId);
    // Held for the job's end, which may come after this workspace went (a sign-out).
    const std::shared_ptr<Outbox> outbox = f.composerDrafts.outbox();
    const QString account = f.composerDrafts.account();
    if (!conversationId && !recipientUserId) {
        if (send.keptNumber) outbox->settle(*send.keptNumber, Outbox::Stand::refused);
        ws.update([](WorkspaceFields& f) { f.errorMessage = selectConversationFirst(); });
        co_return;
    }
    const std::optional<PickedFile> picked = send.upload == Upload::none
                                                 ? std::nullopt
                                                 : std::optional<PickedFile>(PickedFile{kindOf(send.upload), send.path});
    // A caption would carry words whose last send may have arrived a second time.
    if (send.captionFromComposer) {
        const bool goOn = co_await lookForComposerWords();
        if (!goOn || !guard.isCurrent() || !isStillOpen(guard, target)) {
            // The member moved on meanwhile, or the look could not be made: the file waits in
            // its conversation, as after a refusal.
            if (!picked) co_return;
            Outbox::Job waiting{.account = account, .kind = Outbox::Kind::attachment, .owner = target, .file = picked};
            outbox->settle(outbox->add(std::move(waiting)), Outbox::Stand::refused);
            co_return;
        }
    }
    const QString composed = send.clearsComposer ? f.composerText : QString();
    if (send.captionFromComposer) send.content.message = Read::trimmed(composed);
    std::optional<quint64> number = send.keptNumber;
    // A file sent again goes with its own caption.
    if (number) {
        if (const std::optional<Outbox::Job> kept = outbox->find(*number)) send.content.message = kept->words();
    } else {
        Outbox::Job job;
        job.account = account;
        const bool text = send.upload == Upload::none && send.clearsComposer && !send.captionFromComposer;
        job.kind = send.upload == Upload::voiceNote ? Outbox::Kind::voiceNote
                   : text                           ? Outbox::Kind::text
                                                    : Outbox::Kind::attachment;
        job.owner = target;
        if (!Read::isBlank(composed) && !send.content.message.isEmpty()) job.composed = composed;
        job.file = picked;
        job.newestIdBefore = f.newestMessageId();
        number = outbox->add(std::move(job));
    }
    const Busy busy = send.busy;
    const auto setBusy = [busy](WorkspaceFields& f, bool value) {
        if (busy == Busy::sending) f.isSendingMessage = value;
        else f.isUploadingAttachment = value;
    };
    ws.update([&setBusy](WorkspaceFields& f) {
        setBusy(f, true);
        f.errorMessage.reset();
    });
    ChatApiClient* chat = ws.services().chatClient;
    const QString token = guard.token();
    // Only a failure of the send itself may leave the message on the server; one of the upload
    // before it never does.
    bool sending = false;
    try {
        ChatApiClient::MessageContent content = send.content;
        if (send.upload != Upload::none) {
            ChatUploadResult uploaded;
            switch (send.upload) {
            case Upload::photo: uploaded = co_await chat->uploadPhoto(send.path, token); break;
            case Upload::video: uploaded = co_await chat->uploadVideo(send.path, token); break;
            case Upload::file: uploaded = co_await chat->uploadFile(send.path, token); break;
            case Upload::voiceNote: uploaded = co_await chat->uploadVoiceNote(send.path, token); break;
            case Upload::none: break;
            }
            if (!guard.isShown()) {
                // Its workspace went (a sign-out): the file waits for the account's next one.
                outbox->settle(*number, Outbox::Stand::refused);
                co_return;
            }
            // Sent on to the conversation it was picked in, also when another one is open now,
            // and after a switch of account with the session it was picked under: the account
            // shown now sees nothing of it.
            if (send.upload == Upload::photo) content.photoSource = uploaded.source();
            else if (send.upload == Upload::video) content.videoSource = uploaded.source();
            else if (send.upload == Upload::voiceNote) content.voiceNoteSource = uploaded.source();
            else content.fileAttachment = uploaded.file();
        }
        sending = true;
        const ChatSendMessageResult result =
            co_await chat->sendMessage(conversationId, recipientUserId, token, std::move(content));
        // Taken: what it carried leaves every composer and draft of the account, wherever the
        // member is now (also after a switch of account or a sign-out).
        outbox->settle(*number, Outbox::Stand::taken);
        if (!guard.isCurrent()) co_return;
        const bool here = isStillOpen(guard, target);
        if (here) {
            if (const std::optional<ChatMessage>& last = result.lastMessage())
                ws.loading().appendNewMessages({last->copyWith({.conversationId = result.conversationId()})});
        }
        // The list shows the message in either case.
        QList<ChatConversationSummary> rows = co_await ws.loading().refreshConversationsAfterSuccess(false);
        if (!guard.isCurrent()) co_return;
        const bool stillHere = here && isStillOpen(guard, target);
        const QString sentTo = result.conversationId();
        ws.update([&](WorkspaceFields& f) {
            f.conversations = std::move(rows);
            // A first message to a contact opens the conversation the server made.
            if (stillHere) f.activeConversationId = sentTo;
            setBusy(f, false);
        });
        if (!stillHere) co_return;
        co_await ws.loading().loadConversation(sentTo, recipientUserId, true);
    } catch (...) {
        const std::exception_ptr failed = std::current_exception();
        const bool here = guard.isCurrent() && isStillOpen(guard, target);
        const QString failure = failureText(failed);
        const Outbox::Stand stand = sending ? Outbox::standAfter(failed) : Outbox::Stand::refused;
        // Refused, a file waits in its conversation with its caption, offered there (or named
        // where the member is); words stay in their composer. Unknown, it is looked for before
        // it goes again.
        outbox->settle(*number, stand, here ? failure : QString());
        if (!guard.isCurrent()) co_return;
        ws.update([&](WorkspaceFields& f) {
            setBusy(f, false);
            if (here) f.errorMessage = failure;
        });
    }
}

// ---- Older messages ----

QCoro::Task<void> WorkspaceComposeSteps::loadOlderMessages() {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const WorkspaceFields& f = ws.fields();
    const QString id = trimmedOrEmpty(f.activeConversationId);
    if (f.isLoadingOlderMessages || !f.messagesHasMore || !f.messagesNextOffset || !f.activeConversation ||
        id.isEmpty() || guard.token().isEmpty())
        co_return;
    const qint64 offset = *f.messagesNextOffset;
    // The flag belongs to the newest older-page request; a new conversation starts its own.
    const WorkspaceStepGuard owner = guard.forRequest(olderPages_, olderPages_.replacing());
    ws.update([](WorkspaceFields& f) { f.isLoadingOlderMessages = true; });
    const auto clearFlag = [&ws, &owner] {
        if (owner.isCurrent()) ws.update([](WorkspaceFields& f) { f.isLoadingOlderMessages = false; });
    };
    try {
        const ChatMessagesPage page =
            co_await ws.services().chatClient->fetchMessages(id, guard.token(), std::nullopt, offset);
        if (!guard.isShown()) co_return;
        if (!guard.isCurrentFor(id) || !ws.loading().isOpenConversationLoaded(id)) {
            clearFlag();
            co_return;
        }
        QList<ChatMessage> older;
        older.reserve(page.messages().size());
        for (const ChatMessage& message : page.messages()) older.append(message.copyWith({.conversationId = id}));
        ChatMessageList merged =
            ConversationMessageController::mergeMessages(ws.fields().activeConversation->messages(), older);
        const bool ownsFlag = owner.isCurrent();
        ws.update([&](WorkspaceFields& f) {
            ChatConversationDetails::Changes changes;
            changes.messagesCount = qint64(merged.size());
            changes.userIsOnline = page.userIsOnline();
            changes.userLastSeen = page.userLastSeen();
            changes.userLastSeenAgo = page.userLastSeenAgo();
            changes.messages = std::move(merged);
            f.activeConversation = f.activeConversation->copyWith(std::move(changes));
            f.messagesNextOffset = WorkspaceThreads::nextPageOffset(page.nextOffset(), offset);
            f.messagesHasMore = WorkspaceThreads::hasMorePages(page.hasMore(), page.nextOffset(), offset);
            if (ownsFlag) f.isLoadingOlderMessages = false;
        });
    } catch (...) {
        if (!guard.isShown()) co_return;
        clearFlag();
        // The paging values stay: the next attempt asks for the same offset.
        if (guard.isCurrentFor(id)) {
            const QString failure = failureText(std::current_exception());
            ws.update([&failure](WorkspaceFields& f) { f.errorMessage = failure; });
        }
    }
}
