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
#include "features/messenger/presentation/shell/state/held_files.h"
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
        reconcileUnconfirmedSend();
        reconcileUnconfirmedEdit();
    });
    QObject::connect(&state, &WorkspaceState::disposing, &state, [this] { handOverSends(); });
}

bool WorkspaceComposeSteps::captionOnItsWay(const WorkspaceFields& f) const {
    const QString account = f.composerDrafts.account();
    const Target target = targetOf(f);
    for (const std::weak_ptr<OnItsWay>& weak : onItsWay_)
        if (const std::shared_ptr<OnItsWay> way = weak.lock();
            way && HandedOverSends::carries(way->send, account, target, f.composerText))
            return true;
    return false;
}

void WorkspaceComposeSteps::handOverSends() {
    for (const std::weak_ptr<OnItsWay>& weak : std::as_const(onItsWay_))
        if (const std::shared_ptr<OnItsWay> way = weak.lock(); way && !way->number)
            way->number = way->handedOver->add(way->send);
    onItsWay_.clear();
}

QCoro::Task<void> WorkspaceComposeSteps::awaitHandedOverSend(quint64 number) {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    // Held here: the ledger outlives every workspace that waits on it.
    const std::shared_ptr<HandedOverSends> sends = ws.fields().composerDrafts.handedOver();
    ws.update([](WorkspaceFields& f) {
        f.isSendingMessage = true;
        f.errorMessage.reset();
    });
    while (sends->isOnItsWay(number)) co_await qCoro(sends.get(), &HandedOverSends::ended);
    if (guard.isCurrent()) ws.update([](WorkspaceFields& f) { f.isSendingMessage = false; });
}

void WorkspaceComposeSteps::adoptHandedOverSends() {
    WorkspaceState& ws = state();
    const std::weak_ptr<HandedOverSends> ledger = ws.fields().composerDrafts.handedOver();
    const auto apply = [&ws, ledger] {
        const std::shared_ptr<HandedOverSends> sends = ledger.lock();
        if (!sends || !ws.isShown()) return;
        const QList<HandedOverSends::Send> sent = sends->takeSent();
        if (sent.isEmpty()) return;
        ws.update([&sent](WorkspaceFields& f) {
            for (const HandedOverSends::Send& s : sent) f.clearSentText(s.account, s.owner, s.text);
        });
    };
    QObject::connect(ws.fields().composerDrafts.handedOver().get(), &HandedOverSends::wentThrough, &ws, apply);
    apply();
}

void WorkspaceComposeSteps::adoptHeldFiles() {
    WorkspaceState& ws = state();
    const std::shared_ptr<HeldFiles>& files = ws.fields().composerDrafts.heldFiles();
    files->adoptUnfinished();
    QObject::connect(files.get(), &HeldFiles::keptUnseen, &ws, [this](quint64 number) { tellKeptUnseen(number); });
}

void WorkspaceComposeSteps::tellKeptUnseen(quint64 number) {
    WorkspaceState& ws = state();
    if (!ws.isShown()) return;
    const WorkspaceFields& f = ws.fields();
    const std::optional<HeldFiles::Where> where = f.composerDrafts.heldFiles()->find(number);
    // Another account's file waits for its account, offered in its conversation.
    if (!where || where->account != f.composerDrafts.account()) return;
    // A recording is offered where it was recorded, as after a failure seen elsewhere.
    if (ComposerDrafts::isSame(where->owner, targetOf(f))) offerKeptFile();
    else if (where->file.kind != PickedFile::Kind::voiceNote) tellFileKeptElsewhere(where->file.path, where->owner);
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

void WorkspaceComposeSteps::reconcileUnconfirmedSend() {
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    UnconfirmedSends& unconfirmed = *f.composerDrafts.unconfirmed();
    if (unconfirmed.isEmpty()) return;
    // Only once its conversation is on screen with its own messages.
    const QString id = trimmedOrEmpty(f.activeConversationId);
    if (id.isEmpty() || f.isLoadingConversation || !f.activeConversation || f.activeConversation->conversationId() != id)
        return;
    const std::optional<UnconfirmedSends::Send> sent =
        unconfirmed.settle(f.composerDrafts.account(), id, ws.viewerUserId(), f.activeConversation->messages());
    if (!sent) return;
    ws.update([&sent](WorkspaceFields& f) {
        // What was typed after it stays; a text of another kind is left as it is. During an edit
        // the text waits in the draft the edit put aside, which would bring it back at the end.
        const QString written = Read::trimmed(f.composerText);
        const QString left = ComposerDrafts::withoutSent(written, sent->text);
        if (f.editingMessage) f.composerDrafts.clearSentBeforeEdit(sent->text);
        else if (left != written) f.composerText = left;
        if (f.errorMessage == sent->error) f.errorMessage.reset();
    });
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
    // The same words already travel as an upload's caption: sent as a text too, they would
    // reach the conversation twice. The upload's end clears them from the composer.
    if (f.isUploadingAttachment && captionOnItsWay(f)) co_return;
    if (const std::optional<quint64> handed =
            f.composerDrafts.handedOver()->onItsWayIn(f.composerDrafts.account(), targetOf(f), f.composerText)) {
        co_await awaitHandedOverSend(*handed);
        co_return;
    }
    // A text shown taken leaves the composer unsent. Awaited on a line of its own: with the
    // await inside `if (!co_await ... || ...)`, g++ 12's build sent the text all the same.
    const bool goOn = co_await settleUnconfirmedComposerText();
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
        f.composerDrafts.heldFiles()->release(number);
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
    // Only a kept one: a file on its way again is no longer the offer's.
    const std::shared_ptr<HeldFiles>& files = ws.fields().composerDrafts.heldFiles();
    if (!files->isKept(number)) return;
    files->release(number);
    offerKeptFile();
}

QCoro::Task<void> WorkspaceComposeSteps::sendKeptFile(quint64 number) {
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    if (ws.token().isEmpty() || f.isSendingMessage || f.isUploadingAttachment) co_return;
    const auto kept = f.composerDrafts.keptFileOf(targetOf(f));
    if (!kept || kept->first != number || !f.composerDrafts.heldFiles()->resume(number)) co_return;
    Send send;
    send.busy = Busy::uploading;
    send.upload = uploadOf(kept->second.kind);
    send.path = kept->second.path;
    // A note's caption was read when its recording stopped and stays in the composer after a
    // failure: the draft of now is not the note's. A file takes the composer's text as when picked.
    const bool voiceNote = send.upload == Upload::voiceNote;
    send.captionFromComposer = !voiceNote;
    send.clearsComposer = !voiceNote;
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

QCoro::Task<bool> WorkspaceComposeSteps::settleUnconfirmedComposerText() {
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    const QString text = Read::trimmed(f.composerText);
    const QString open = trimmedOrEmpty(f.activeConversationId);
    if (text.isEmpty() || open.isEmpty() || !f.composerDrafts.unconfirmed()->waitsIn(f.composerDrafts.account(), open, text))
        co_return true;
    const WorkspaceStepGuard guard = ws.beginStep().forConversation(open);
    ws.update([](WorkspaceFields& f) { f.isSendingMessage = true; });
    co_await ws.loading().loadConversation(open, f.activeRecipientUserId, true);
    if (guard.isSameSession()) ws.update([](WorkspaceFields& f) { f.isSendingMessage = false; });
    if (!guard.isCurrent()) co_return false;
    // Now, not at the next change: the send that waits for this reads the composer next.
    reconcileUnconfirmedSend();
    co_return true;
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
    if (!conversationId && !recipientUserId) {
        ws.update([](WorkspaceFields& f) { f.errorMessage = selectConversationFirst(); });
        co_return;
    }
    // A caption would carry words whose last send may have arrived a second time.
    if (send.captionFromComposer) {
        const std::shared_ptr<HeldFiles> files = f.composerDrafts.heldFiles();
        const QString account = f.composerDrafts.account();
        const bool goOn = co_await settleUnconfirmedComposerText();
        if (!goOn || !guard.isCurrent() || !isStillOpen(guard, target)) {
            // The member moved on meanwhile: the file waits in its conversation, as after a
            // failure nobody saw.
            if (send.upload == Upload::none) co_return;
            const quint64 number = send.keptNumber ? *send.keptNumber
                                                   : files->hold(account, target, PickedFile{kindOf(send.upload), send.path});
            if (!guard.isShown()) {
                files->settleFailedAfterItsWorkspace(number, false);
                co_return;
            }
            files->settleFailed(number, false, false);
            if (!guard.isCurrent()) files->announce(number);
            else if (files->isKept(number)) tellFileKeptElsewhere(send.path, target);
            co_return;
        }
    }
    const QString composed = f.composerText;
    const QString account = f.composerDrafts.account();
    if (send.captionFromComposer) send.content.message = Read::trimmed(composed);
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
    const qint64 newestBefore = f.newestMessageId();
    // A text, or a caption, that is the composer's words.
    const bool composerWords = send.clearsComposer && !send.content.message.isEmpty();
    std::shared_ptr<OnItsWay> way;
    if (send.clearsComposer && !composed.trimmed().isEmpty()) {
        way = std::make_shared<OnItsWay>(OnItsWay{{account, target, composed}, f.composerDrafts.handedOver(), std::nullopt});
        onItsWay_.removeIf([](const std::weak_ptr<OnItsWay>& w) { return w.expired(); });
        onItsWay_.append(way);
    }
    // Held for the send's end, which may come after this workspace went (a sign-out).
    const std::shared_ptr<UnconfirmedSends> unconfirmed = f.composerDrafts.unconfirmed();
    // Sent again: the member answered for the one that waited there.
    if (composerWords) unconfirmed->forget(account, target.conversationId);
    // The picked file travels with the drafts until its message is on its way: when this
    // workspace goes first (a sign-out), the next one of the account offers it again.
    std::optional<quint64> held = send.keptNumber;
    // Only a failure of the send itself may leave the message on the server; one of the upload
    // before it never does.
    bool sending = false;
    // Held for the send's end, like the unconfirmed texts.
    const std::shared_ptr<HeldFiles> files = f.composerDrafts.heldFiles();
    if (send.upload != Upload::none && !held) held = files->hold(account, target, PickedFile{kindOf(send.upload), send.path});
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
            if (!guard.isShown()) co_return;
            // Sent on to the conversation it was picked in, also when another one is open now,
            // and after a switch of account with the session it was picked under: the account
            // shown now sees nothing of it.
            if (send.upload == Upload::photo) content.photoSource = uploaded.source();
            else if (send.upload == Upload::video) content.videoSource = uploaded.source();
            else if (send.upload == Upload::voiceNote) content.voiceNoteSource = uploaded.source();
            else content.fileAttachment = uploaded.file();
            files->markSending(*held);
        }
        sending = true;
        const ChatSendMessageResult result =
            co_await chat->sendMessage(conversationId, recipientUserId, token, std::move(content));
        if (held) files->release(*held);
        // What was sent leaves the composer it was written in, also after a switch to another
        // account (its words would come back as a draft, to be sent twice); after a switch the
        // message is not merged into the conversation now open.
        if (send.clearsComposer && guard.isShown())
            ws.update([&](WorkspaceFields& f) { f.clearSentText(account, target, composed); });
        // Handed over at a sign-out: the drafts of now let the text go.
        if (way) way->end(true);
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
        // A failure after a switch of account or of conversation is seen by no one: the file
        // waits for its conversation, unless the message may have arrived. One shown where it
        // was picked is the member's to answer.
        // A kept recording failing again stays kept: it cannot be picked again like a file.
        const bool here = guard.isCurrent() && isStillOpen(guard, target);
        const bool seen = here && !(send.keptNumber && send.upload == Upload::voiceNote);
        const bool mayHaveArrived = sending && TransportException::leftOutcomeUnknown(std::current_exception());
        // After a sign-out the next workspace of the account hears of it.
        if (held && guard.isShown()) files->settleFailed(*held, seen, mayHaveArrived);
        else if (held) files->settleFailedAfterItsWorkspace(*held, mayHaveArrived);
        // ... and after a switch of account, the account on screen now, should it be the same again.
        if (held && guard.isShown() && !guard.isCurrent()) files->announce(*held);
        // The text waits in its conversation's composer or draft, also when the member has
        // moved on, switched accounts or signed out: it is reconciled when that conversation
        // comes back.
        if (composerWords && mayHaveArrived && !target.conversationId.isEmpty())
            unconfirmed->add({account, target.conversationId, Read::trimmed(send.content.message),
                              here ? failureText(std::current_exception()) : QString(), newestBefore});
        if (!guard.isCurrent()) co_return;
        const QString failure = failureText(std::current_exception());
        // The member has moved on in this session: a snack names where the file waits.
        if (!here && held && files->isKept(*held)) tellFileKeptElsewhere(send.path, target);
        // The composer keeps what it holds: a failure before the send went through lost nothing.
        ws.update([&](WorkspaceFields& f) {
            setBusy(f, false);
            if (here) f.errorMessage = failure;
        });
        // A kept recording that failed again is offered again where it waits.
        if (here && held && files->isKept(*held)) offerKeptFile();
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
