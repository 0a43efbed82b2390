/*
 * Carries out the member's actions on the open conversation and its messages, from deleting and
 * reacting to blocking, reporting and opening the profile. A step copies what it needs out of the
 * shared workspace fields, suspends on a question or a server call, and asks its guard before it
 * touches the workspace again. Message deletion, reactions and the pin and archive flags go
 * through the outbox, which gets both a request and a look at the server's present state.
 * Reactions and flags are shown at once and taken back on failure; the other changes are shown
 * after the server's answer. Busy flags in the fields keep a second run of the longer actions out.
 */
#include "features/messenger/presentation/shell/state/workspace_action_steps.h"

#include <QDesktopServices>
#include <QDialog>
#include <QPointer>

#include <memory>

#include "core/app_exception.h"
#include "core/chat/chat_api_client.h"
#include "core/config/api_runtime_store.h"
#include "core/network/transport_exception.h"
#include "features/messenger/presentation/contact_info/report_user_dialog.h"
#include "features/messenger/presentation/controllers/conversation_message_controller.h"
#include "features/messenger/presentation/shell/state/outbox.h"
#include "features/messenger/presentation/shell/state/outlived_block_changes.h"
#include "features/messenger/presentation/shell/state/ui_host.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_settings_steps.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "features/messenger/presentation/shell/workspace_threads.h"
#include "translations/app_translations.h"

namespace {

QString t(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }
QString tError(const char* key, const QString& error)
{
    return AppTranslations::text(QString::fromLatin1(key), {{QStringLiteral("error"), error}});
}

// Every row of `id` with the flag, in display order again.
QList<ChatConversationSummary> withFlag(QList<ChatConversationSummary> rows, const QString& id, bool pin, bool value)
{
    for (ChatConversationSummary& row : rows) {
        // Only the row's id is trimmed here, so callers must pass `id` already trimmed; isOpen()
        // below has the same precondition.
        if (row.conversationId().trimmed() != id)
            continue;
        row = pin ? row.copyWith({.isPinned = value}) : row.copyWith({.isArchived = value});
    }
    return WorkspaceThreads::sortedForDisplay(std::move(rows));
}

bool isOpen(const WorkspaceFields& f, const QString& conversationId)
{
    return f.activeConversation && f.activeConversation->conversationId().trimmed() == conversationId;
}

}  // namespace

WorkspaceActionSteps::WorkspaceActionSteps(WorkspaceState& state)
    : WorkspaceStepGroup(state)
{
}

// ---- Messages ----

void WorkspaceActionSteps::removeMessageLocally(const QString& messageId)
{
    WorkspaceState& ws = state();
    if (!ws.fields().activeConversation)
        return;
    ws.update([&messageId](WorkspaceFields& f) {
        const ChatConversationDetails& d = *f.activeConversation;
        const ChatMessageList rest = ConversationMessageController::removeMessage(d.messages(), messageId);
        // The count becomes that of the messages held here after the removal, not a number from
        // the server.
        ChatConversationDetails::Changes changes{.messagesCount = rest.size(), .messages = rest};
        // The conversation's time follows its last remaining message. When none remains there is
        // nothing to read it from, and both time fields stay out of the change.
        if (!rest.isEmpty()) {
            changes.time = rest.last().time();
            changes.timeAgo = rest.last().timeAgo();
        }
        f.activeConversation = d.copyWith(changes);
    });
}

void WorkspaceActionSteps::replaceMessageLocally(const ChatMessage& message)
{
    WorkspaceState& ws = state();
    if (!ws.fields().activeConversation)
        return;
    ws.update([&message](WorkspaceFields& f) {
        const ChatConversationDetails& d = *f.activeConversation;
        f.activeConversation =
            d.copyWith({.messages = ConversationMessageController::replaceMessage(d.messages(), message)});
    });
}

void WorkspaceActionSteps::rollBackReaction(const ChatMessage& before)
{
    WorkspaceState& ws = state();
    if (!ws.fields().activeConversation)
        return;
    // Only the reaction goes back: an edit a poll delivered meanwhile stays.
    const QString id = before.id().trimmed();
    for (const ChatMessage& shown : ws.fields().activeConversation->messages()) {
        if (shown.id().trimmed() != id)
            continue;
        // Starts from the message as it is shown now and overwrites only the five reaction fields
        // from `before`; copying `before` whole would bring back old text.
        ChatMessage::Fields fields = shown.fields();
        fields.reactions = before.reactions();
        fields.reactionsTotalCount = before.reactionsTotalCount();
        fields.reactionsTotalCountFormatted = before.reactionsTotalCountFormatted();
        fields.iReact = before.iReact();
        fields.iReaction = before.iReaction();
        // The replacement swaps out the list this loop runs over, so the method must return right
        // after it and not take another turn.
        replaceMessageLocally(ChatMessage(std::move(fields)));
        return;
    }
}

QCoro::Task<void> WorkspaceActionSteps::deleteMessage(ChatMessage message)
{
    WorkspaceState& ws = state();
    // The guard is made before the first suspension, so that it holds the session the member acted
    // in. The question may stay open for long, and the session can change under it.
    const WorkspaceStepGuard guard = ws.beginStep();
    const QString id = message.id().trimmed();
    if (guard.token().isEmpty() || id.isEmpty())
        co_return;
    // Built before the co_await: GCC 12 loses temporaries made inside one.
    ConfirmationRequest question{
        .title = t("delete_message_title"),
        .message = t("delete_message_body"),
        .confirmLabel = t("delete"),
    };
    const bool confirmed = co_await ws.services().uiHost->confirm(std::move(question));
    // An answer given after the session changed is dropped like a refusal, so a confirmation from
    // one account cannot delete under another.
    if (!confirmed || !guard.isCurrent())
        co_return;
    ws.update([](WorkspaceFields& f) { f.errorMessage.reset(); });
    ChatApiClient* chat = ws.services().chatClient;
    const QString token = guard.token();
    // A message without a conversation id of its own is taken to be in the conversation selected
    // now. The look below needs this id to fetch the right page.
    const QString conversationId = message.conversationId().trimmed().isEmpty()
                                       ? ws.fields().activeConversationId.value_or(QString()).trimmed()
                                       : message.conversationId().trimmed();
    // Held by this coroutine itself, so the outbox stays alive through run() even if the workspace
    // that supplied it goes away meanwhile.
    const std::shared_ptr<Outbox> outbox = ws.fields().composerDrafts.outbox();
    // The entry is made before the request starts and names the account, conversation and message;
    // the number it returns ties run() to it.
    const quint64 number = outbox->add({.account = ws.viewerUserId(),
                                        .kind = Outbox::Kind::messageDelete,
                                        .owner = {conversationId, QString()},
                                        .itemId = id});
    // With the account's own session: the conversation's newest page says whether it is gone.
    Outbox::Looking gone = [chat, token, conversationId, id]() -> QCoro::Task<Outbox::Look> {
        const ChatMessagesPage page = co_await chat->fetchMessages(conversationId, token);
        // A page without more behind it covers the whole conversation. Otherwise an older message
        // must be on it: with ids 50 to 70 and more to come, a missing 60 is covered by 50 and
        // counts as deleted, while a missing 40 is older than the whole page and answers failed.
        // If 60 is still listed, the deletion was not made and the answer is notFound.
        bool covered = !page.hasMore();
        for (const ChatMessage& m : page.messages()) {
            if (m.id().trimmed() == id)
                co_return Outbox::Look::notFound;
            covered = covered || m.id().toLongLong() < id.toLongLong();
        }
        // A page that does not reach back to it proves nothing.
        co_return covered ? Outbox::Look::found : Outbox::Look::failed;
    };
    // Like the look above, the request captures values and the client, not the workspace, so
    // neither reads fields that may belong to another session by the time it runs.
    Outbox::Request request = [chat, id, token]() -> QCoro::Task<void> { co_await chat->deleteMessage(id, token); };
    try {
        const Outbox::Ending end = co_await outbox->run(number, std::move(request), std::move(gone));
        // Any end but taken is thrown again, so that a refused deletion and a failing refresh are
        // both reported by the one handler below.
        if (end.stand != Outbox::Stand::taken)
            std::rethrow_exception(end.failure);
        if (!guard.isCurrent())
            co_return;
        // Removed before the list refresh, which suspends: otherwise the deleted message would
        // stay on screen until the refresh came back.
        removeMessageLocally(id);
        QList<ChatConversationSummary> rows = co_await ws.loading().refreshConversationsAfterSuccess();
        if (!guard.isCurrent())
            co_return;
        ws.update([&](WorkspaceFields& f) {
            f.conversations = std::move(rows);
            // The composer must not go on editing a message that no longer exists. An edit of
            // another message is left alone.
            if (f.editingMessage && f.editingMessage->id().trimmed() == id)
                f.leaveEditMode();
        });
        ws.services().uiHost->showSnackBar({.message = t("message_deleted")});
    } catch (...) {
        // A failure belonging to an earlier session is not shown in the present one.
        if (!guard.isCurrent())
            co_return;
        const QString text = failureText(std::current_exception());
        ws.update([&text](WorkspaceFields& f) { f.errorMessage = text; });
    }
}

QCoro::Task<void> WorkspaceActionSteps::reactToMessage(ChatMessage message, ChatReactionType type)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    if (guard.token().isEmpty() || message.id().trimmed().isEmpty())
        co_return;
    // `message` stays untouched as the state to roll back to; `next` is what the member sees while
    // the request is on its way.
    const ChatMessage next = MessageReactionsController::buildNextReactionState(message, type.key());
    replaceMessageLocally(next);
    const std::shared_ptr<Outbox> outbox = ws.fields().composerDrafts.outbox();
    const QString id = message.id().trimmed();
    const QString conversationId = message.conversationId().trimmed().isEmpty()
                                       ? ws.fields().activeConversationId.value_or(QString()).trimmed()
                                       : message.conversationId().trimmed();
    const quint64 number = outbox->add({.account = ws.viewerUserId(),
                                        .kind = Outbox::Kind::reaction,
                                        .owner = {conversationId, QString()},
                                        .itemId = id,
                                        .choice = next.iReaction().value_or(QString())});
    ChatApiClient* chat = ws.services().chatClient;
    const QString token = guard.token();
    MessageReactionsController* reactions = &ws.reactionsController();
    const QPointer<WorkspaceState> alive(&ws);
    Outbox::Request request = [alive, reactions, message, type, token]() -> QCoro::Task<void> {
        // `reactions` was obtained from the workspace and is a plain pointer, so it is followed
        // only after the QPointer shows that the workspace still exists. Otherwise the request
        // ends as a transport failure.
        if (!alive)
            throw TransportException(QStringLiteral("The request was cancelled."));
        co_await reactions->reactToMessage(message, type, token);
    };
    // With the account's own session: the message's own reaction says whether it was made.
    const std::optional<QString> wanted = next.iReact() ? next.iReaction() : std::nullopt;
    Outbox::Looking look = [chat, token, conversationId, id, wanted]() -> QCoro::Task<Outbox::Look> {
        const ChatMessagesPage page = co_await chat->fetchMessages(conversationId, token);
        for (const ChatMessage& m : page.messages())
            if (m.id().trimmed() == id) {
                const std::optional<QString> mine = m.iReact() ? m.iReaction() : std::nullopt;
                co_return mine == wanted ? Outbox::Look::found : Outbox::Look::notFound;
            }
        // The message is not on the newest page, which says nothing about its reaction; this is
        // neither found nor notFound.
        co_return Outbox::Look::failed;
    };
    const Outbox::Ending end = co_await outbox->run(number, std::move(request), std::move(look));
    // After success the screen already shows the reaction, so there is nothing left to apply.
    // After a session change the rollback would write into fields this step no longer owns.
    if (end.stand == Outbox::Stand::taken || !guard.isCurrent())
        co_return;
    rollBackReaction(message);
    ws.services().uiHost->showSnackBar({.message = tError("unable_to_update_reaction", failureText(end.failure)),
                                        .messageId = message.id()});
}

// ---- Pin, archive, delete ----

QCoro::Task<void> WorkspaceActionSteps::toggleConversationPin() { return toggleConversationFlag(FlagAction::pin); }
QCoro::Task<void> WorkspaceActionSteps::toggleConversationArchive() { return toggleConversationFlag(FlagAction::archive); }

// Shared path of pin and archive. For an unpinned conversation `old` is false and `v` true: the
// flag is shown as true at once, the server is asked to pin, and a failure writes false back. The
// same steps run the other way for a pinned one.
QCoro::Task<void> WorkspaceActionSteps::toggleConversationFlag(FlagAction action)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const bool pin = action == FlagAction::pin;
    const WorkspaceFields& start = ws.fields();
    const bool busy = pin ? start.isUpdatingPin : start.isUpdatingArchive;
    if (guard.token().isEmpty() || !start.activeConversation || busy)
        co_return;
    // A copy, because `start` refers to the live fields: the update below changes them, and
    // another conversation may be open after a suspension.
    const ChatConversationDetails d = *start.activeConversation;
    const QString k = d.conversationId().trimmed();
    if (k.isEmpty())
        co_return;
    const bool old = pin ? d.isPinned() : d.isArchived();
    const bool v = !old;
    // Only the conversation the action is for takes the flag, whichever is open by then.
    auto setFlags = [pin, &k](WorkspaceFields& f, bool value, std::optional<QList<ChatConversationSummary>> rows) {
        (pin ? f.isUpdatingPin : f.isUpdatingArchive) = false;
        // Fresh rows from the server take the flag as well, so the list agrees with the action
        // even if the fetched rows do not carry it yet. Without fresh rows the list already held
        // is changed.
        f.conversations = withFlag(rows ? std::move(*rows) : f.conversations, k, pin, value);
        if (isOpen(f, k))
            f.activeConversation = pin ? f.activeConversation->copyWith({.isPinned = value})
                                       : f.activeConversation->copyWith({.isArchived = value});
    };
    ws.update([&](WorkspaceFields& f) {
        // setFlags() clears the busy flag, so the flag has to be raised after it. In the other
        // order the step would run without it and a second click would get through.
        setFlags(f, v, std::nullopt);
        (pin ? f.isUpdatingPin : f.isUpdatingArchive) = true;
    });
    ChatApiClient* chat = ws.services().chatClient;
    const QString token = guard.token();
    const std::shared_ptr<Outbox> outbox = ws.fields().composerDrafts.outbox();
    const quint64 number = outbox->add({.account = ws.viewerUserId(),
                                        .kind = pin ? Outbox::Kind::pin : Outbox::Kind::archive,
                                        .owner = {k, QString()},
                                        .choice = v ? QStringLiteral("on") : QStringLiteral("off")});
    // Sends the wanted state, fixed in `v` at the start, and not a toggle: what the request does
    // cannot turn round because the shown flag changed in between.
    Outbox::Request request = [chat, pin, v, k, token]() -> QCoro::Task<void> {
        // One plain co_await per call: GCC 12 mishandles a conditional of two tasks.
        if (pin && v)
            co_await chat->pinConversation(k, token);
        else if (pin)
            co_await chat->unpinConversation(k, token);
        else if (v)
            co_await chat->archiveConversation(k, token);
        else
            co_await chat->unarchiveConversation(k, token);
    };
    // With the account's own session: the conversation's own flag says whether it was changed.
    Outbox::Looking look = [chat, pin, v, k, token]() -> QCoro::Task<Outbox::Look> {
        const std::optional<ChatConversationDetails> now = co_await chat->fetchConversation(k, token);
        // No conversation in the answer is no evidence about its flag, so the look fails and does
        // not claim that the change was not made.
        if (!now)
            co_return Outbox::Look::failed;
        co_return (pin ? now->isPinned() : now->isArchived()) == v ? Outbox::Look::found : Outbox::Look::notFound;
    };
    try {
        const Outbox::Ending end = co_await outbox->run(number, std::move(request), std::move(look));
        if (end.stand != Outbox::Stand::taken)
            std::rethrow_exception(end.failure);
        if (!guard.isCurrent())
            co_return;
        QList<ChatConversationSummary> rows = co_await ws.loading().refreshConversationsAfterSuccess();
        if (!guard.isCurrent())
            co_return;
        // Clears the busy flag, takes the fresh rows and sets the flag in one update, so no
        // observer sees the action finished with the old list.
        ws.update([&](WorkspaceFields& f) { setFlags(f, v, std::move(rows)); });
        // Only archiving is announced; a pin or unpin that succeeds ends without a message.
        if (!pin)
            ws.services().uiHost->showSnackBar({.message = t(v ? "conversation_archived" : "conversation_unarchived")});
    } catch (...) {
        if (!guard.isCurrent())
            co_return;
        // Puts the earlier value back on the rows held now, and on the open conversation if it is
        // still this one. The busy flag goes down in the same update, which allows another try.
        ws.update([&](WorkspaceFields& f) { setFlags(f, old, std::nullopt); });
        const QString text = failureText(std::current_exception());
        ws.services().uiHost->showSnackBar(
            {.message = tError(pin ? "unable_to_update_pin" : "unable_to_update_archive", text)});
    }
}

QCoro::Task<void> WorkspaceActionSteps::deleteConversation()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const WorkspaceFields& start = ws.fields();
    if (guard.token().isEmpty() || !start.activeConversation || start.isDeletingConversation)
        co_return;
    const ChatConversationDetails d = *start.activeConversation;
    const QString k = d.conversationId().trimmed();
    // A draft is refused before any question is asked.
    if (k.isEmpty() || d.isDraft())
        co_return;
    ConfirmationRequest question{
        .title = t("delete_conversation_title"),
        .message = AppTranslations::text(QString::fromLatin1("delete_conversation_body"), {{QString::fromLatin1("name"), d.name()}}),
        .confirmLabel = t("delete"),
    };
    const bool confirmed = co_await ws.services().uiHost->confirm(std::move(question));
    // The busy flag is read a second time because it is raised only after the answer: two
    // questions could be open at once, and the second confirmation must not send another deletion.
    if (!confirmed || !guard.isCurrent() || ws.fields().isDeletingConversation)
        co_return;
    ws.update([](WorkspaceFields& f) {
        f.isDeletingConversation = true;
        f.errorMessage.reset();
    });
    try {
        co_await ws.services().chatClient->deleteConversation(k, guard.token());
        if (!guard.isCurrent())
            co_return;
        QList<ChatConversationSummary> rows = co_await ws.loading().refreshConversationsAfterSuccess();
        if (!guard.isCurrent())
            co_return;
        ws.update([&](WorkspaceFields& f) {
            f.isDeletingConversation = false;
            // The row is taken out of the fetched list too, in case the server still returns the
            // conversation just after deleting it.
            rows.removeIf([&k](const ChatConversationSummary& row) { return row.conversationId().trimmed() == k; });
            f.conversations = std::move(rows);
            // The row always goes; the page closes only when it still shows that conversation.
            if (!isOpen(f, k) && f.activeConversationId.value_or(QString()).trimmed() != k)
                return;
            // Reached when the conversation is open or merely selected with its details not loaded
            // yet. Selection, shared content, paging, the change cursor and the composer are reset
            // together, so that nothing of the deleted conversation is carried into the next one.
            f.activeConversation.reset();
            f.activeConversationId.reset();
            f.activeRecipientUserId.reset();
            f.sharedContent.reset();
            f.sharedContentErrorMessage.reset();
            f.messagesNextOffset.reset();
            f.editingMessage.reset();
            f.isLoadingSharedCategory = false;
            f.messagesHasMore = false;
            f.changesCursor = 0;
            f.isContactInfoPanelOpen = false;
            f.composerDrafts.forgetOwner();
            f.composerText.clear();
        });
        ws.services().uiHost->showSnackBar({.message = t("conversation_deleted")});
    } catch (...) {
        if (!guard.isCurrent())
            co_return;
        const QString text = failureText(std::current_exception());
        ws.update([&text](WorkspaceFields& f) {
            // The busy flag must come down on this path as well, or no conversation could be
            // deleted while these fields last.
            f.isDeletingConversation = false;
            f.errorMessage = text;
        });
        ws.services().uiHost->showSnackBar({.message = tError("unable_to_delete_conversation", text)});
    }
}

// ---- Block, report, profile ----

QCoro::Task<bool> WorkspaceActionSteps::confirmUserBlock(ChatConversationDetails conversation)
{
    // No coroutine of its own: the request is built at once from `conversation`, and the host's
    // task is handed straight to the caller to await.
    return state().services().uiHost->confirm(ConfirmationRequest{
        .title = t("block_user_title"),
        .message = AppTranslations::text(QStringLiteral("block_user_confirmation"),
                                         {{QStringLiteral("name"), conversation.name()}}),
        .confirmLabel = t("block"),
    });
}

QCoro::Task<void> WorkspaceActionSteps::toggleActiveConversationBlock()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const WorkspaceFields& start = ws.fields();
    if (guard.token().isEmpty() || !start.activeConversation || start.isUpdatingBlock)
        co_return;
    // User, conversation and flags are all taken from this copy, so the change stays aimed at the
    // member it was asked for even when another conversation is opened meanwhile.
    const ChatConversationDetails d = *start.activeConversation;
    const QString u = d.userId().trimmed();
    const QString k = d.conversationId().trimmed();
    // A block needs exactly one other member; group conversations and those without a user id end
    // here.
    if (d.multipleRecipients() || u.isEmpty())
        co_return;
    const bool unblock = d.blockedByMe();
    // Held for the change's end, which may come after this workspace went.
    const std::shared_ptr<OutlivedBlockChanges> outlived = start.composerDrafts.outlivedBlocks();
    // Read before the first suspension. Afterwards the workspace may show another account, and the
    // report to outlivedBlocks must name the one that made the change.
    const QString account = ws.viewerUserId();
    if (!unblock) {
        const bool confirmed = co_await confirmUserBlock(d);
        // Only blocking asks first. While the question was open another run may have raised the
        // busy flag, so it is read again before this one raises it.
        if (!confirmed || !guard.isCurrent() || ws.fields().isUpdatingBlock)
            co_return;
    }
    ws.update([](WorkspaceFields& f) {
        f.isUpdatingBlock = true;
        f.errorMessage.reset();
    });
    // Still the selection, not only still on screen: a click on another conversation made
    // meanwhile is loading it, and a reload here would take that choice back.
    const WorkspaceStepGuard selection = guard.forConversation(k);
    // The user id is compared besides the conversation id, so a reload is made only while both
    // still name what the change was for.
    const auto isStillOpen = [&] {
        return selection.isCurrent() && ws.fields().activeConversation
            && ws.fields().activeConversation->conversationId().trimmed() == k
            && ws.fields().activeConversation->userId().trimmed() == u;
    };
    QString message;
    std::exception_ptr error;
    try {
        ChatApiClient* chat = ws.services().chatClient;
        if (unblock)
            message = co_await chat->unblockUser(guard.token(), u);
        else
            message = co_await chat->blockUser(guard.token(), u);
    } catch (...) {
        // Kept for later because C++ allows no co_await inside a catch handler, and finding out
        // what became of a lost answer needs one.
        error = std::current_exception();
    }
    if (!guard.isCurrent()) {
        // Made, or perhaps made: the workspace of the account shown by now asks the server.
        if (!error || TransportException::leftOutcomeUnknown(error))
            outlived->report(account, u);
        co_return;
    }
    // A change whose answer was lost may have been made: the server's flags tell, so that it
    // is not reported as failed, whichever conversation is open by now.
    if (error && TransportException::leftOutcomeUnknown(error)) {
        std::optional<ChatConversationDetails> now;
        try {
            // A failure of this check is swallowed: `now` stays empty, and the first error remains
            // the one reported.
            now = co_await ws.services().chatClient->fetchConversation(d.conversationId(), guard.token(), u);
        } catch (...) {
        }
        if (!guard.isCurrent())
            co_return;
        // The change was made when the server's flag is the opposite of the starting one. Blocking
        // starts with `unblock` false, so a server flag of true means done; unblocking starts with
        // true, so false means done. The confirmation text is then made locally, because the
        // server's own was lost with the answer.
        if (now && now->blockedByMe() != unblock) {
            error = nullptr;
            message = ChatApiClient::blockConfirmation(!unblock);
        }
    }
    try {
        if (error)
            std::rethrow_exception(error);
        // Until the reload brings the server's flags: a block shuts the conversation; an
        // unblock opens it only when the other member has not blocked the viewer too.
        const bool stillOpen = isStillOpen();
        if (stillOpen) {
            ws.update([&](WorkspaceFields& f) {
                const ChatConversationDetails& now = *f.activeConversation;
                // Example: unblocking a member who has blocked the viewer gives isBlocked true,
                // blockedByMe false and canSendMessages false, so the composer stays shut. Without
                // that other block, the same step gives false, false and true.
                f.activeConversation = now.copyWith({
                    .isBlocked = unblock ? d.blockedMe() : true,
                    .blockedByMe = !unblock,
                    .canSendMessages = unblock ? !d.blockedMe() : false,
                });
            });
        }
        // Not awaited: the list of blocked users reloads beside this step, which does not use its
        // result.
        ws.steps<WorkspaceSettingsSteps>().loadBlockedUsers(false, true);
        if (stillOpen)
            co_await ws.loading().loadConversation(d.conversationId(), u, true);
        if (!guard.isCurrent())
            co_return;
        // The block is made: a list that fails to refresh now is not its failure.
        QList<ChatConversationSummary> rows = co_await ws.loading().refreshConversationsAfterSuccess(true);
        if (!guard.isCurrent())
            co_return;
        // The busy flag comes down only here, after the reloads, so a second toggle cannot start
        // from flags that are about to be replaced.
        ws.update([&](WorkspaceFields& f) {
            f.conversations = std::move(rows);
            f.isUpdatingBlock = false;
        });
        ws.services().uiHost->showSnackBar({.message = message});
    } catch (...) {
        if (!guard.isCurrent())
            co_return;
        ws.update([](WorkspaceFields& f) { f.isUpdatingBlock = false; });
        ws.showInlineError(AppTranslations::text(unblock ? QStringLiteral("unable_to_unblock_user") : QStringLiteral("unable_to_block_user"),
                                                 {{QStringLiteral("error"), failureText(std::current_exception())}}));
    }
}

void WorkspaceActionSteps::adoptOutlivedBlocks()
{
    WorkspaceState& ws = state();
    // With `ws` as context the connection ends when the workspace does. Call this once per
    // workspace: the lambda is connected anew by each call, and a second connection would handle
    // every change twice.
    QObject::connect(ws.fields().composerDrafts.outlivedBlocks().get(), &OutlivedBlockChanges::made, &ws,
                     [this](const QString& account, const QString& userId) { showOutlivedBlock(account, userId); });
}

void WorkspaceActionSteps::showOutlivedBlock(const QString& account, const QString& userId)
{
    WorkspaceState& ws = state();
    // The signal can concern an account other than the one shown here; its block list and
    // conversations are not this workspace's to reload.
    if (!ws.isShown() || account != ws.viewerUserId())
        return;
    ws.steps<WorkspaceSettingsSteps>().loadBlockedUsers(false, true);
    // Only while that conversation is still the member's selection and nothing newer loads: a
    // reload would take back a click on another one made meanwhile.
    const WorkspaceFields& f = ws.fields();
    const std::optional<ChatConversationDetails>& open = f.activeConversation;
    if (open && !open->multipleRecipients() && open->userId().trimmed() == userId && !f.isLoadingConversation
        && f.activeConversationId.value_or(QString()).trimmed() == open->conversationId())
        ws.loading().loadConversation(open->conversationId(), userId, true);
}

QList<ReportOption> WorkspaceActionSteps::flattenReportCategories(const QList<ChatReportCategory>& categories)
{
    QList<ReportOption> out;
    // Walks depth first, each category directly before its own subcategories, and indents by two
    // spaces per level: "Spam" with a child "Links" becomes "Spam" and "  Links". It is a
    // std::function because a plain lambda cannot call itself by name.
    std::function<void(const QList<ChatReportCategory>&, const QString&)> visit =
        [&](const QList<ChatReportCategory>& level, const QString& prefix) {
            for (const ChatReportCategory& category : level) {
                out.append({category, prefix + category.displayName()});
                visit(category.subCategories(), prefix + QStringLiteral("  "));
            }
        };
    visit(categories, QString());
    return out;
}

QCoro::Task<std::optional<ReportChoice>> WorkspaceActionSteps::showReportUserDialog(
    QList<ChatReportCategory> categories, ChatConversationDetails conversation, std::optional<ReportChoice> unsent)
{
    QList<ReportOption> options = flattenReportCategories(categories);
    // With nothing to choose from, no dialog is opened and the answer is the same as for one
    // closed without submitting.
    if (options.isEmpty())
        co_return std::nullopt;
    if (reportDialog_) {
        // Copied into this coroutine, so the callable stays alive while its task is suspended even
        // if reportDialog_ is replaced.
        auto runner = reportDialog_;
        co_return co_await runner(std::move(options), std::move(conversation), std::move(unsent));
    }
    // Shared between this coroutine and the dialog's connection, so either may end first without
    // leaving the other a dangling place to write or read.
    auto choice = std::make_shared<std::optional<ReportChoice>>();
    auto make = [options, conversation, choice, unsent](QWidget* parent) -> QDialog* {
        auto* dialog = new ReportUserDialog(options, conversation.name(), parent);
        if (unsent)
            dialog->restore(*unsent);
        // The submitted signal alone fills the choice. The dialog's result code is ignored below,
        // so a dialog closed without submitting leaves it empty.
        QObject::connect(dialog, &ReportUserDialog::submitted, dialog,
                         [choice](ReportChoice chosen) { *choice = std::move(chosen); });
        return dialog;
    };
    co_await state().services().uiHost->runDialog(std::move(make));
    co_return std::optional<ReportChoice>(*choice);
}

QCoro::Task<void> WorkspaceActionSteps::reportActiveConversationUser()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const WorkspaceFields& start = ws.fields();
    if (guard.token().isEmpty() || !start.activeConversation || start.isReportingUser)
        co_return;
    const ChatConversationDetails d = *start.activeConversation;
    const QString u = d.userId().trimmed();
    if (d.multipleRecipients() || u.isEmpty())
        co_return;
    // An earlier failure's text would stand beside this report's outcome.
    ws.update([](WorkspaceFields& f) {
        f.isReportingUser = true;
        f.errorMessage.reset();
    });
    try {
        QList<ChatReportCategory> categories = co_await ws.services().chatClient->fetchReportCategories(guard.token());
        if (!guard.isCurrent())
            co_return;
        // The busy flag has to come down before this early return, since the code that normally
        // lowers it is not reached.
        if (categories.isEmpty()) {
            ws.update([](WorkspaceFields& f) { f.isReportingUser = false; });
            ws.showInlineError(AppTranslations::text(QStringLiteral("no_report_categories")));
            co_return;
        }
        std::optional<ReportChoice> unsent;
        // A kept report is offered again only in the same session and for the same user. One kept
        // for somebody else is neither shown nor dropped here, but a new submission replaces it.
        const bool keptHere = unsentReport_ && unsentReport_->token == guard.token() && unsentReport_->userId == u;
        if (keptHere)
            unsent = unsentReport_->choice;
        const std::optional<ReportChoice> choice = co_await showReportUserDialog(std::move(categories), d, unsent);
        if (!guard.isCurrent())
            co_return;
        if (choice) {
            // Stored before the request is sent. If that throws, the handler leaves it in place
            // and the next dialog opens with the same choice; only success clears it.
            unsentReport_ = UnsentReport{guard.token(), u, *choice};
            const QString message = co_await ws.services().chatClient->reportUser(choice->categoryId, choice->reason,
                                                                                  guard.token(), u);
            if (!guard.isCurrent())
                co_return;
            unsentReport_.reset();
            ws.services().uiHost->showSnackBar({.message = message});
        } else if (keptHere) {
            // The member saw the kept report again and closed the dialog without sending it, so it
            // is not offered another time.
            unsentReport_.reset();
        }
        ws.update([](WorkspaceFields& f) { f.isReportingUser = false; });
    } catch (...) {
        if (!guard.isCurrent())
            co_return;
        ws.update([](WorkspaceFields& f) { f.isReportingUser = false; });
        ws.showInlineError(AppTranslations::text(QStringLiteral("unable_to_submit_report"), {{QStringLiteral("error"), failureText(std::current_exception())}}));
    }
}

QString WorkspaceActionSteps::profileUrlForConversation(const ChatConversationDetails& conversation,
                                                        const QString& baseUrl)
{
    // The server's own profile address wins. Otherwise one is built from the base and the user
    // name; with neither, the empty result is later refused by isOpenableProfileUrl().
    const QString profile = conversation.profileUrl().trimmed();
    if (!profile.isEmpty())
        return profile;
    const QString userName = conversation.userName().trimmed();
    if (userName.isEmpty())
        return {};
    QString base = baseUrl;
    // Trailing slashes go first, so that exactly one separates the base from the name. The name is
    // percent-encoded: "anna b" becomes "anna%20b", and a slash in it cannot start a new path
    // segment.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u'/' + QString::fromUtf8(QUrl::toPercentEncoding(userName));
}

bool WorkspaceActionSteps::isOpenableProfileUrl(const QString& url)
{
    // Strict parsing rejects malformed text where the tolerant mode would repair it. An empty base
    // would yield "/name", which is relative and has no host, so it is refused as well.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.isRelative() && !parsed.host().isEmpty()
        && (scheme == u"http" || scheme == u"https");
}

void WorkspaceActionSteps::openActiveConversationProfile()
{
    WorkspaceState& ws = state();
    if (!ws.fields().activeConversation) {
        ws.showInlineError(AppTranslations::text(QStringLiteral("no_profile_page")));
        return;
    }
    // The address is built from the conversation open at the click; nothing suspends here, so no
    // guard is needed.
    const QString url = profileUrlForConversation(*ws.fields().activeConversation, ApiRuntimeStore::readOrigin());
    // A server's address may name any scheme; only web pages leave the client.
    const bool opened = isOpenableProfileUrl(url)
        && (openUrl_ ? openUrl_(QUrl(url)) : QDesktopServices::openUrl(QUrl(url)));
    // One message covers both a refused address and a system that could not open it.
    if (!opened)
        ws.showInlineError(AppTranslations::text(QStringLiteral("unable_to_open_profile")));
}
