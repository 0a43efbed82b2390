#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"

#include <QUrl>

#include "core/app_exception.h"
#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/controllers/conversation_message_controller.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/ui_host.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "translations/app_translations.h"

// Like every step group: read what a request needs before its co_await and, after each one,
// touch nothing (not even `this`) until the guard says the workspace is still there.

namespace {

using Read = ChatJsonReader;

const QString selectConversationFirst = QStringLiteral("Select a conversation first.");

// Where a send goes, as it was when the send started: the open conversation, or the contact
// a first message opens a conversation with.
struct Target {
    QString conversationId;
    QString recipientUserId;
};

QString trimmedOrEmpty(const std::optional<QString>& text) { return text ? Read::trimmed(*text) : QString(); }

Target targetOf(const WorkspaceFields& f) {
    return Target{trimmedOrEmpty(f.activeConversationId), trimmedOrEmpty(f.activeRecipientUserId)};
}

// The member still looks at the conversation the send is for.
bool isStillOpen(const WorkspaceFields& f, const Target& target) {
    const QString open = trimmedOrEmpty(f.activeConversationId);
    if (!target.conversationId.isEmpty()) return open == target.conversationId;
    return open.isEmpty() && trimmedOrEmpty(f.activeRecipientUserId) == target.recipientUserId;
}

bool isStillOpen(const WorkspaceStepGuard& guard, const Target& target) {
    return guard.isCurrent() && isStillOpen(guard.state().fields(), target);
}

}  // namespace

WorkspaceComposeSteps::WorkspaceComposeSteps(WorkspaceState& state) : WorkspaceStepGroup(state) {}

bool WorkspaceComposeSteps::isValidGifUrl(const QString& text) {
    const QString trimmed = Read::trimmed(text);
    const QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           trimmed.toLower().contains(QLatin1String(".gif"));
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
    Q_EMIT ws.composerFocusRequested(false);
    ws.update([](WorkspaceFields& f) {
        f.isSendingMessage = true;
        f.errorMessage.reset();
    });
    try {
        const ChatMessage updated = co_await ws.services().chatClient->editMessage(editing, guard.token(), text);
        if (!guard.isCurrent()) co_return;
        const bool here = isStillOpen(guard, target);
        if (here) replaceMessageLocally(updated);
        QList<ChatConversationSummary> rows = co_await ws.loading().refreshConversations(false);
        if (!guard.isCurrent()) co_return;
        const bool stillHere = here && isStillOpen(guard, target);
        ws.update([&](WorkspaceFields& f) {
            f.conversations = std::move(rows);
            f.isSendingMessage = false;
            if (stillHere) {
                f.editingMessage.reset();
                f.composerText.clear();
            }
        });
        if (stillHere && ws.services().uiHost)
            ws.services().uiHost->showSnackBar(SnackBarRequest{AppTranslations::text(QStringLiteral("message_updated"))});
    } catch (...) {
        if (!guard.isCurrent()) co_return;
        const QString failure = failureText(std::current_exception());
        const bool here = isStillOpen(guard, target);
        // Edit mode stays on and the composer keeps the text, for another try.
        ws.update([&](WorkspaceFields& f) {
            f.isSendingMessage = false;
            if (here) f.errorMessage = failure;
        });
    }
}

void WorkspaceComposeSteps::beginEditingMessage(const ChatMessage& message) {
    const QString text = Read::trimmed(message.message());
    if (text.isEmpty()) return;
    WorkspaceState& ws = state();
    ws.update([&](WorkspaceFields& f) {
        f.editingMessage = message;
        f.errorMessage.reset();
        f.composerText = text;
    });
    Q_EMIT ws.composerFocusRequested(true);
}

void WorkspaceComposeSteps::cancelEditingMessage() {
    state().update([](WorkspaceFields& f) {
        f.editingMessage.reset();
        f.errorMessage.reset();
        f.composerText.clear();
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
        ws.showInlineError(QStringLiteral("Finish editing the current message first."));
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
    if (!isValidGifUrl(url)) {
        ws.update([](WorkspaceFields& f) { f.errorMessage = QStringLiteral("Enter a valid GIF URL."); });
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

QCoro::Task<void> WorkspaceComposeSteps::sendPickedGif(QString path) { co_await sendPickedFile(Upload::photo, path); }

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

// ---- The send sequence ----

QCoro::Task<void> WorkspaceComposeSteps::runSend(Send send) {
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const WorkspaceFields& f = ws.fields();
    // Read once: the whole send goes where the member was when it started.
    const std::optional<QString> conversationId = f.activeConversationId;
    const std::optional<QString> recipientUserId = f.activeRecipientUserId;
    if (Read::isBlank(conversationId) && Read::isBlank(recipientUserId)) {
        ws.update([](WorkspaceFields& f) { f.errorMessage = selectConversationFirst; });
        co_return;
    }
    const Target target = targetOf(f);
    const Busy busy = send.busy;
    const auto setBusy = [busy](WorkspaceFields& f, bool value) {
        if (busy == Busy::sending) f.isSendingMessage = value;
        else f.isUploadingAttachment = value;
    };
    Q_EMIT ws.composerFocusRequested(false);
    ws.update([&setBusy](WorkspaceFields& f) {
        setBusy(f, true);
        f.errorMessage.reset();
    });
    // A result that comes back for a conversation no longer open is dropped; the flag clears.
    const auto drop = [&ws, &guard, &setBusy] {
        if (guard.isCurrent()) ws.update([&setBusy](WorkspaceFields& f) { setBusy(f, false); });
    };
    ChatApiClient* chat = ws.services().chatClient;
    const QString token = guard.token();
    try {
        ChatApiClient::MessageContent content = send.content;
        if (send.upload != Upload::none) {
            ChatUploadResult uploaded;
            switch (send.upload) {
            case Upload::photo: uploaded = co_await chat->uploadPhoto(send.path, token); break;
            case Upload::video: uploaded = co_await chat->uploadVideo(send.path, token); break;
            case Upload::file: uploaded = co_await chat->uploadFile(send.path, token); break;
            case Upload::none: break;
            }
            if (!guard.isShown()) co_return;
            if (!isStillOpen(guard, target)) {
                drop();
                co_return;
            }
            if (send.upload == Upload::photo) content.photoSource = uploaded.source();
            else if (send.upload == Upload::video) content.videoSource = uploaded.source();
            else content.fileAttachment = uploaded.file();
        }
        if (send.captionFromComposer) content.message = Read::trimmed(ws.fields().composerText);

        const ChatSendMessageResult result =
            co_await chat->sendMessage(conversationId, recipientUserId, token, std::move(content));
        if (!guard.isShown()) co_return;
        if (!guard.isCurrent()) co_return;
        // The message belongs to its own conversation only: after a switch it is not merged
        // into the one now open, nor is that one's composer cleared.
        const bool here = isStillOpen(guard, target);
        if (here) {
            if (send.clearsComposer) ws.update([](WorkspaceFields& f) { f.composerText.clear(); });
            if (const std::optional<ChatMessage>& last = result.lastMessage())
                ws.loading().appendNewMessages({last->copyWith({.conversationId = result.conversationId()})});
        }
        // The list shows the message in either case.
        QList<ChatConversationSummary> rows = co_await ws.loading().refreshConversations(false);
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
        if (!guard.isCurrent()) co_return;
        const QString failure = failureText(std::current_exception());
        const bool here = isStillOpen(guard, target);
        // The composer keeps what it holds: a failure before the send went through lost nothing.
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
    const quint64 request = ++olderRequest_;
    ws.update([](WorkspaceFields& f) { f.isLoadingOlderMessages = true; });
    // The flag belongs to the newest older-page request; a new conversation starts its own.
    const auto clearFlag = [&ws, &guard, this, request] {
        if (guard.isCurrent() && request == olderRequest_)
            ws.update([](WorkspaceFields& f) { f.isLoadingOlderMessages = false; });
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
        const bool owner = request == olderRequest_;
        ws.update([&](WorkspaceFields& f) {
            ChatConversationDetails::Changes changes;
            changes.messagesCount = qint64(merged.size());
            changes.userIsOnline = page.userIsOnline();
            changes.userLastSeen = page.userLastSeen();
            changes.userLastSeenAgo = page.userLastSeenAgo();
            changes.messages = std::move(merged);
            f.activeConversation = f.activeConversation->copyWith(std::move(changes));
            f.messagesNextOffset = page.nextOffset();
            f.messagesHasMore = page.hasMore();
            if (owner) f.isLoadingOlderMessages = false;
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
