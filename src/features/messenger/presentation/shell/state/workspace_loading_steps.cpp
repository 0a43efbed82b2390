/*
 * Loads the workspace lists, the open conversation and its shared content, reaction types and
 * stickers, and keeps the list and the open conversation current by polling. A full load stores
 * the lists and the selection, opens the selected conversation, clears its busy flag and then
 * starts a poll. Opening a conversation starts its shared content load and catches up on changes,
 * first by change cursor and then by last message id; polls repeat that catch-up. These coroutines
 * overlap and share the state's fields, so a series such as threadLists_ or openConversation_
 * tells a step whether a later one has taken over what it was about to write. Busy flags are ended
 * by the step that still owns them, and failures mostly become text in the fields.
 */
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"

#include "translations/app_translations.h"

#include <QCoroTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "core/app_exception.h"
#include "core/chat/chat_api_client.h"
#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/controllers/conversation_message_controller.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/shell/state/workspace_notification_steps.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "features/messenger/presentation/shell/state/workspace_story_steps.h"
#include "features/messenger/presentation/shell/workspace_threads.h"

// Every step reads what it needs before its first co_await and, after each one, touches nothing
// (not even `this`, which the state owns) until its guard says the workspace is still there.

namespace {

using Read = ChatJsonReader;
using Messages = ConversationMessageController;

// While this section index is selected, the poll skips the catch-up requests for the open
// conversation.
constexpr int callsSection = 1;

// Works only inside a catch block: elsewhere std::current_exception() is null and there is no
// failure to describe.
QString currentFailureText()
{
    return failureText(std::current_exception());
}

// An unset id and an empty one come out the same, so callers need a single isEmpty() test.
QString trimmedOrEmpty(const std::optional<QString>& text)
{
    return text ? Read::trimmed(*text) : QString();
}

// An id that does not parse counts as 0. In applyConversationChanges() such a new message is not
// above a last id of 0 or more, so it is left out.
qint64 numericId(const QString& id)
{
    return Read::parseIntegerText(id).value_or(0);
}

// Insert-or-replace by conversation id: a known id keeps its place, a new one goes last.
void upsertRows(QList<ChatConversationSummary>& rows, QHash<QString, qsizetype>& indexById,
                const QList<ChatConversationSummary>& incoming)
{
    // The index must describe exactly what rows holds, so callers start with both empty and pass
    // the same pair each time. Rows A, B followed by incoming B, C give A, the new B, C.
    for (const ChatConversationSummary& row : incoming) {
        const auto found = indexById.constFind(row.conversationId());
        if (found != indexById.constEnd()) {
            rows[*found] = row;
        } else {
            // The size before the append is the position the new row is about to get, so the index
            // is written first.
            indexById.insert(row.conversationId(), rows.size());
            rows.append(row);
        }
    }
}

// The details with these messages, their count and the time of the last one.
ChatConversationDetails withMessages(const ChatConversationDetails& details, ChatMessageList messages)
{
    // Points into messages, so the times are read through it before the list is moved into the
    // changes. Without messages the conversation keeps the times it had.
    const ChatMessage* last = messages.isEmpty() ? nullptr : &messages.last();
    ChatConversationDetails::Changes changes;
    changes.messagesCount = qint64(messages.size());
    changes.timeAgo = last ? last->timeAgo() : details.timeAgo();
    changes.time = last ? last->time() : details.time();
    changes.messages = std::move(messages);
    return details.copyWith(std::move(changes));
}

// A further page that a search or reload made outdated: it writes nothing, but ends its busy flag
// while no later page of this session took the flag over.
void endOutdatedPage(const WorkspaceStepGuard& guard, const StepFreshness::Series& pages, quint64 request,
                     bool WorkspaceFields::*busy)
{
    // A load that succeeds outdates the page series and clears the flag itself. One that fails
    // does neither, so without this the flag would stay set and block further pages.
    if (guard.isSameSession() && pages.isLatest(request))
        guard.state().update([busy](WorkspaceFields& f) { f.*busy = false; });
}

} // namespace

// Nothing is loaded on construction; the first request waits for a call to one of the steps.
WorkspaceLoadingSteps::WorkspaceLoadingSteps(WorkspaceState& state)
    : WorkspaceStepGroup(state)
{
}

// Both the selected id and the loaded details must match. While loadConversation() waits, the
// selection already names the new conversation but the details are still the old one's: with 7
// selected and 5 loaded, this is false for both, so no changes are fetched for either.
bool WorkspaceLoadingSteps::isOpenConversationLoaded(const QString& conversationId) const
{
    const WorkspaceFields& f = state().fields();
    const QString id = Read::trimmed(conversationId);
    return !id.isEmpty() && f.activeConversation && Read::trimmed(f.activeConversation->conversationId()) == id
        && trimmedOrEmpty(f.activeConversationId) == id;
}

// ---- Loading ----

QCoro::Task<void> WorkspaceLoadingSteps::loadWorkspaceData(bool preserveSelection, bool inPlace, bool opensARow)
{
    WorkspaceState& ws = state();
    // The latest load (a search, a refresh, a reset) owns the lists, the selection and the flags.
    const WorkspaceStepGuard guard = ws.beginStep().forList(threadLists_, threadLists_.replacing());
    const QString token = guard.token();
    // The flag is cleared here because replacing() above has already outdated any earlier load,
    // which will therefore not clear it itself.
    if (token.isEmpty()) {
        ws.update([](WorkspaceFields& f) {
            f.isLoadingWorkspace = false;
            f.errorMessage = AppTranslations::text(QStringLiteral("missing_session_token"));
        });
        co_return;
    }
    ws.update([inPlace](WorkspaceFields& f) {
        f.isLoadingWorkspace = true;
        // Only with something to keep on screen.
        f.isLoadingWorkspaceInPlace = inPlace && (!f.conversations.isEmpty() || !f.contacts.isEmpty());
        f.errorMessage.reset();
    });
    try {
        // A reference to the live fields, not a snapshot. The query and hadSelection are fixed
        // before the request, while the section and filter read after it are the ones the member
        // is looking at by then.
        const WorkspaceFields& before = ws.fields();
        const QString query = before.searchQuery;
        const bool hadSelection = WorkspaceThreads::isThreadSelected(false, before.activeConversationId,
                                                                     before.activeRecipientUserId);
        MessengerBootstrapResult result = co_await ws.dataController().loadWorkspaceBootstrap(
            before.activeConversationId, before.activeRecipientUserId, preserveSelection, query, token);
        if (!guard.isCurrent())
            co_return;
        QList<ChatConversationSummary> rows = WorkspaceThreads::sortedForDisplay(std::move(result.conversations));
        // This is the cleared search with nothing open: whatever the server picked is dropped.
        // When the selection is preserved and there was one, neither branch runs and the ids in
        // the result stand as they are.
        if (!opensARow && !hadSelection) {
            result.selectedConversationId.reset();
            result.selectedUserId.reset();
        } else if (!preserveSelection) {
            // What opens by itself is a row the list shows: the server's pick while the list
            // shows it, else the list's first row, else nothing (a search may match only rows
            // the filter hides).
            const QList<ConversationListItem> shown =
                WorkspaceThreads::visibleThreads(workspaceSectionAt(before.selectedSectionIndex),
                                                 before.threadFilterIndex, rows, result.contactsPage.items(),
                                                 !query.isEmpty());
            const QString key = WorkspaceThreads::selectedThreadKey(result.selectedConversationId, result.selectedUserId);
            // Keys are compared because a row may be known by conversation or by user. If the
            // server picked 12 and the list shows 9 and 15, then 9 is opened; if the list shows
            // nothing, nothing is opened.
            const auto picked = std::find_if(shown.cbegin(), shown.cend(),
                                             [&key](const ConversationListItem& row) { return row.key == key; });
            if (picked == shown.cend()) {
                result.selectedConversationId.reset();
                result.selectedUserId.reset();
                if (!shown.isEmpty()) {
                    // Both ids are taken from the same row, so the selection cannot mix two
                    // threads.
                    result.selectedConversationId = shown.first().conversationId;
                    result.selectedUserId = shown.first().userId;
                }
            }
        }
        // A further page asked for before this load belongs to the lists it replaces.
        conversationPages_.outdate();
        contactPages_.outdate();
        ws.update([&](WorkspaceFields& f) {
            // Must run before the two lines below overwrite what it reads. Only a list loaded
            // without a search counts the unread of the whole list: going from no search to "an"
            // saves the count, and going on from "an" to "ann" leaves the saved one alone.
            if (f.listedQuery.isEmpty())
                f.unreadOutsideSearch = WorkspaceThreads::unreadCount(f.conversations);
            f.listedQuery = query;
            f.conversations = std::move(rows);
            // The last argument is the offset the page was asked at, which is 0 for the first
            // page; loadMoreConversations() passes its own offset instead.
            f.conversationsNextOffset = WorkspaceThreads::nextPageOffset(result.nextOffset, 0);
            f.conversationsHasMore = WorkspaceThreads::hasMorePages(result.hasMore, result.nextOffset, 0);
            f.isLoadingMoreConversations = false;
            f.contacts = result.contactsPage.items();
            f.contactsNextOffset = WorkspaceThreads::nextPageOffset(result.contactsPage.nextOffset(), 0);
            f.contactsHasMore = WorkspaceThreads::hasMorePages(result.contactsPage.hasMore(), result.contactsPage.nextOffset(), 0);
            f.isLoadingMoreContacts = false;
            f.calls = std::move(result.calls);
            // A reload that keeps the selection keeps the open conversation on screen until
            // its own reload replaces it, so the page and the contact panel (and the control
            // the keyboard is on) stay where they are.
            const bool keepsOpen = preserveSelection && f.activeConversation
                && f.activeConversationId == result.selectedConversationId
                && f.activeRecipientUserId == result.selectedUserId;
            if (!keepsOpen) {
                // The message paging values describe the messages on screen, so they go when the
                // conversation goes and stay when it stays.
                f.activeConversation.reset();
                f.messagesNextOffset.reset();
                f.messagesHasMore = false;
            }
            f.sharedContent.reset();
            f.activeConversationId = result.selectedConversationId;
            f.activeRecipientUserId = result.selectedUserId;
            f.callsErrorMessage.reset();
            f.sharedContentErrorMessage.reset();
            f.isLoadingSharedContent = false;
            f.isLoadingOlderMessages = false;
        });
        // Comes before the poll started below, which collects notifications from rows fetched
        // later than these.
        ws.notifications().seedDesktopNotificationState(ws.fields().conversations);
        const bool hasSelection = !result.selectedConversationId.value_or(QString()).isEmpty()
            || !result.selectedUserId.value_or(QString()).isEmpty();
        // Silent because isLoadingWorkspace is already set. loadConversation() handles its own
        // failures, so a conversation that cannot be opened does not end in the catch below and
        // the lists just stored remain.
        if (hasSelection)
            co_await loadConversation(result.selectedConversationId, result.selectedUserId, true);
        // Another load may have begun while the conversation was opening; the flag is then that
        // load's to end.
        if (!guard.isCurrent())
            co_return;
        // Has to be cleared before the poll is started, since pollChats() returns at once while a
        // workspace load is under way.
        ws.update([](WorkspaceFields& f) { f.isLoadingWorkspace = false; });
        // Not awaited: the load is complete without it, and callers do not wait for the poll's
        // requests.
        pollChats();
    } catch (...) {
        // An outdated load fails silently, because the error text and the flag belong to the load
        // that replaced it.
        if (!guard.isCurrent())
            co_return;
        const QString text = currentFailureText();
        ws.update([&text](WorkspaceFields& f) {
            f.isLoadingWorkspace = false;
            f.errorMessage = text;
            // The calls come with the same result as the lists, so they failed too and their
            // section shows the same text.
            f.callsErrorMessage = text;
        });
        // The pane says the workspace could not load while polls may fill the list beside it:
        // the member can load it again from here.
        SnackBarRequest offer = SnackBarRequest::fromTable(QStringLiteral("unable_to_load_workspace"));
        offer.detail = text;
        offer.persistent = true;
        offer.action = SnackBarAction::fromTable(QStringLiteral("retry"), [this, guard, preserveSelection] {
            // Runs when the member chooses the action, perhaps long after this load ended. The
            // session test comes first because it does not touch `this`, which may be gone by
            // then; the flag test avoids a second load beside one already running.
            if (guard.isSameSession() && !state().fields().isLoadingWorkspace)
                loadWorkspaceData(preserveSelection);
        });
        ws.showSnackBar(std::move(offer));
    }
}

QCoro::Task<void> WorkspaceLoadingSteps::loadConversation(std::optional<QString> conversationId,
                                                          std::optional<QString> recipientUserId, bool silent)
{
    WorkspaceState& ws = state();
    // A later selection owns the open conversation and the loading flag.
    const WorkspaceStepGuard guard = ws.beginStep().forRequest(openConversation_, openConversation_.replacing());
    const QString token = guard.token();
    if (token.isEmpty())
        co_return;
    // The composer and an edit under way stay with the conversation on screen until another one
    // is shown in its place.
    ws.update([&](WorkspaceFields& f) {
        f.activeConversationId = conversationId;
        f.activeRecipientUserId = recipientUserId;
        f.sharedContent.reset();
        f.sharedContentErrorMessage.reset();
        f.isLoadingSharedContent = false;
        // A silent load does not raise isLoadingConversation, yet both outcomes below clear it: a
        // load that did raise it and was overtaken by this one will no longer do so.
        if (silent)
            f.isLoadingSharedCategory = false;
        else
            f.isLoadingConversation = true;
    });
    try {
        ConversationLoadResult result =
            co_await ws.dataController().loadConversation(ws.fields().contacts, conversationId, token, recipientUserId);
        if (!guard.isCurrent())
            co_return;
        bool cameOnScreen = false;
        ws.update([&result, &cameOnScreen](WorkspaceFields& f) {
            const auto shown = ComposerDrafts::ownerOf(result.conversationId, result.recipientUserId);
            // moveTo() is told whether an edit is under way before the edit is dropped below; in
            // the other order it would be told there was none. Its answer is carried out of the
            // update so that the compose steps run once all fields are in place.
            cameOnScreen = f.composerDrafts.moveTo(shown, f.composerText, f.editingMessage.has_value());
            if (cameOnScreen)
                f.editingMessage.reset();
            f.activeConversation = std::move(result.conversation);
            // The ids are copied, not moved, because result.conversationId is read again below for
            // the shared content.
            f.activeConversationId = result.conversationId;
            f.activeRecipientUserId = result.recipientUserId;
            // The next older page starts after what is loaded: with 30 messages loaded, the offset
            // is 30.
            f.messagesNextOffset = result.loadedMessageCount;
            f.messagesHasMore = result.hasMore;
            // A cursor belongs to one conversation. Zero makes the next change request go out
            // without one, instead of with a position left over from the conversation shown
            // before.
            f.changesCursor = 0;
            f.isLoadingOlderMessages = false;
            f.isLoadingSharedCategory = false;
            f.isLoadingConversation = false;
        });
        if (cameOnScreen)
            ws.steps<WorkspaceComposeSteps>().offerKeptFile();
        // Not awaited, so the shared content loads alongside the catch-up below and a slow
        // overview does not hold up messages.
        loadSharedContent(result.conversationId);
        co_await primeActiveConversationChanges();
    } catch (...) {
        if (!guard.isCurrent())
            co_return;
        const QString text = currentFailureText();
        // The selection goes back to the conversation still on screen: what is typed or called
        // from there must not reach the one that failed to open.
        ws.update([&text](WorkspaceFields& f) {
            // Both ids come from the loaded details, so after a failure isOpenConversationLoaded()
            // holds again for the conversation on screen and polls resume updating it.
            if (f.activeConversation) {
                f.activeConversationId = f.activeConversation->conversationId();
                f.activeRecipientUserId = f.activeConversation->userId();
            } else {
                f.activeConversationId.reset();
                f.activeRecipientUserId.reset();
            }
            f.isLoadingConversation = false;
            f.errorMessage = text;
        });
        // The overview was cleared when this load began, so the conversation returned to needs its
        // own fetched again. Without an argument the open one is used.
        if (ws.fields().activeConversation)
            loadSharedContent();
    }
}

QCoro::Task<void> WorkspaceLoadingSteps::primeActiveConversationChanges()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    // Kept as a copy: the selection may change during the first request, and the second must still
    // ask about the same conversation.
    const QString id = trimmedOrEmpty(ws.fields().activeConversationId);
    if (guard.token().isEmpty() || !isOpenConversationLoaded(id))
        co_return;
    // Each request has its own catch, so a failed change request does not stop the newer messages
    // from being fetched. A failure leaves the loaded messages as they are, and later polls ask
    // again.
    try {
        co_await fetchAndApplyConversationChanges(id);
    } catch (...) {
    }
    // It is enough that the workspace is still shown: syncMessagesAfterLatest() takes its own
    // guard and checks for itself that this conversation is still open.
    if (!guard.isShown())
        co_return;
    try {
        co_await syncMessagesAfterLatest(id);
    } catch (...) {
    }
}

QCoro::Task<void> WorkspaceLoadingSteps::loadSharedContent(std::optional<QString> conversationId)
{
    WorkspaceState& ws = state();
    const QString open = trimmedOrEmpty(ws.fields().activeConversationId);
    const QString id = Read::isBlank(conversationId) ? open : Read::trimmed(*conversationId);
    // Only the open conversation's overview is ever shown: one for another would be dropped.
    if (!id.isEmpty() && id != open && !ws.token().isEmpty())
        co_return;
    // The latest load owns the spinner and the overview.
    const WorkspaceStepGuard guard = ws.beginStep().forRequest(sharedContent_, sharedContent_.replacing());
    const QString token = guard.token();
    if (token.isEmpty() || id.isEmpty()) {
        // With an id but no session an empty page is stored for it; with no id there is no page at
        // all. The flags are ended here because any earlier load is outdated by now.
        ws.update([&id](WorkspaceFields& f) {
            f.sharedContent = id.isEmpty() ? std::nullopt : std::optional(ChatSharedContentPage::empty(id));
            f.sharedContentErrorMessage.reset();
            f.isLoadingSharedContent = false;
            f.isLoadingSharedCategory = false;
        });
        co_return;
    }
    ws.update([](WorkspaceFields& f) {
        f.isLoadingSharedContent = true;
        f.isLoadingSharedCategory = false;
        f.sharedContentErrorMessage.reset();
    });
    // Both outcomes are carried out of the try, so one guard check and one update serve success
    // and failure alike.
    std::optional<ChatSharedContentPage> page;
    std::optional<QString> failure;
    try {
        page = co_await ws.services().chatClient->fetchSharedContent(id, sharedContentOverviewLimit, token);
    } catch (...) {
        failure = currentFailureText();
    }
    if (!guard.isCurrent())
        co_return;
    // Two separate questions: as the latest load this one ends the spinner in any case, but its
    // page or error is kept only if the conversation it was asked for is still open.
    const bool stillOpen = guard.forConversation(id).isCurrent();
    ws.update([&](WorkspaceFields& f) {
        f.isLoadingSharedContent = false;
        if (!stillOpen)
            return;
        f.isLoadingSharedCategory = false;
        // On failure an overview already present stays, with the error text set beside it.
        if (page)
            f.sharedContent = std::move(page);
        else
            f.sharedContentErrorMessage = failure;
    });
}

// ---- The poll ----

QCoro::Task<void> WorkspaceLoadingSteps::pollChats()
{
    WorkspaceState& ws = state();
    // A tick that finds a poll or a workspace load under way is dropped, not queued, so slow
    // replies do not pile up requests.
    if (!ws.isShown() || ws.token().isEmpty() || ws.fields().isLoadingWorkspace || ws.fields().isPolling)
        co_return;
    const WorkspaceStepGuard guard = ws.beginStep();
    // Set with no co_await since the test above, so a second poll cannot start in between.
    ws.quietFields().isPolling = true;
    try {
        // A copy of the text the refresh below is sent with. The member may type another search
        // while it runs, but these rows still have to be judged by the old one.
        const QString search = ws.fields().searchQuery;
        // The rows are for the list as it is now; a search or reload answered during the extra
        // request below owns the list by then.
        const WorkspaceStepGuard listGuard = guard.forList(threadLists_, threadLists_.adding());
        // An action that refreshes the list while this poll runs has read it later than the poll
        // did. The poll's rows are then dropped, so they do not undo on screen what the action
        // changed.
        const WorkspaceStepGuard beforeActions = guard.forRequest(actionRefreshes_, actionRefreshes_.adding());
        QList<ChatConversationSummary> rows = co_await refreshConversations(true);
        // Notifications watch the member's conversations, not only those a search shows.
        std::optional<QList<ChatConversationSummary>> watched;
        if (guard.isCurrent() && !search.isEmpty()) {
            // Engaged but empty: if the request below fails, no rows are offered for
            // notifications, rather than falling back on the rows of the search.
            watched.emplace();
            try {
                const ChatConversationsPage all =
                    co_await ws.services().chatClient->fetchConversationsPage(QString(), guard.token());
                watched = all.items();
            } catch (...) {
                // Announced by a later poll: the watermarks stay where they are.
            }
        }
        if (guard.isCurrent()) {
            // Collected before the rows are moved into the fields below, and shown only
            // afterwards.
            const QList<PendingDesktopNotification> notes =
                ws.notifications().collectDesktopNotificationsFromConversations(watched ? *watched : rows);
            // Only the list depends on these two checks. Rows too old to be shown may still
            // announce messages, so the notifications go ahead either way.
            if (listGuard.isCurrent() && beforeActions.isCurrent())
                ws.update([&rows](WorkspaceFields& f) { f.conversations = std::move(rows); });
            ws.notifications().showDesktopNotifications(notes);

            // Read again here, because the member may have opened another conversation during the
            // requests above.
            const QString id = trimmedOrEmpty(ws.fields().activeConversationId);
            if (ws.fields().selectedSectionIndex != callsSection && isOpenConversationLoaded(id)) {
                // Caught separately, so a failed change request still leaves the newer messages
                // and the call check their turn.
                try {
                    co_await fetchAndApplyConversationChanges(id);
                } catch (...) {
                }
                if (guard.isCurrent())
                    co_await syncMessagesAfterLatest(id);
            }
            // Skipped while no check is set. It is awaited, so isPolling keeps the next poll out
            // until the server has answered.
            if (guard.isCurrent() && ws.incomingCallCheck())
                co_await ws.incomingCallCheck()();
        }
    } catch (...) {
        // A failed poll ends quietly; the next tick polls again.
    }
    // A poll of an earlier generation leaves the new generation's flag alone.
    if (guard.isCurrent())
        ws.quietFields().isPolling = false;
}

// For use after an action that has already succeeded, so a failed refresh is not reported as a
// failure of that action. The rows are returned, not stored: fresh ones if this is still the
// latest such refresh, otherwise the list as it stands, or none once the workspace is gone.
QCoro::Task<QList<ChatConversationSummary>> WorkspaceLoadingSteps::refreshConversationsAfterSuccess(
    bool preserveLoadedConversations)
{
    WorkspaceState& ws = state();
    // Read after the action: every list read before it is older than what it changed.
    const WorkspaceStepGuard guard = ws.beginStep().forRequest(actionRefreshes_, actionRefreshes_.replacing());
    try {
        QList<ChatConversationSummary> rows = co_await refreshConversations(preserveLoadedConversations);
        if (guard.isCurrent())
            co_return rows;
    } catch (...) {
    }
    if (!guard.isShown())
        co_return QList<ChatConversationSummary>();
    co_return QList<ChatConversationSummary>(ws.fields().conversations);
}

// Returns the sorted rows for the caller to store but writes the paging values itself. A failed
// request is passed on to the caller.
QCoro::Task<QList<ChatConversationSummary>> WorkspaceLoadingSteps::refreshConversations(bool preserveLoadedConversations)
{
    WorkspaceState& ws = state();
    // A search or reload started meanwhile owns the list: the rows stay as they are.
    const WorkspaceStepGuard guard = ws.beginStep().forList(threadLists_, threadLists_.adding());
    const ChatConversationsPage page =
        co_await ws.services().chatClient->fetchConversationsPage(ws.fields().searchQuery, guard.token());
    if (!guard.isShown())
        co_return QList<ChatConversationSummary>();
    WorkspaceFields& f = ws.quietFields();
    // A copy: QCoro moves from any non-const lvalue that is co_returned.
    if (!guard.isCurrent())
        co_return QList<ChatConversationSummary>(f.conversations);
    // Fewer rows than are loaded means further pages were loaded earlier. With 60 rows loaded and
    // a page of 20 known ones, all 60 stay and 20 of them are replaced; without this each poll
    // would cut the list back to its first page.
    if (preserveLoadedConversations && page.items().size() < f.conversations.size()) {
        QList<ChatConversationSummary> merged;
        merged.reserve(f.conversations.size() + page.items().size());
        QHash<QString, qsizetype> indexById;
        indexById.reserve(f.conversations.size() + page.items().size());
        upsertRows(merged, indexById, f.conversations);
        // Added second, so the server's fresh copy wins over the loaded one.
        upsertRows(merged, indexById, page.items());
        // If the server has nothing beyond this page, paging is over. Otherwise the stored values
        // stay, since they mark the end of the last page loaded, not of this first one.
        if (!page.hasMore()) {
            f.conversationsNextOffset.reset();
            f.conversationsHasMore = false;
        }
        co_return WorkspaceThreads::sortedForDisplay(std::move(merged));
    }
    // Here the page replaces the whole list, so paging starts over from its end.
    f.conversationsNextOffset = WorkspaceThreads::nextPageOffset(page.nextOffset(), 0);
    f.conversationsHasMore = WorkspaceThreads::hasMorePages(page.hasMore(), page.nextOffset(), 0);
    co_return WorkspaceThreads::sortedForDisplay(page.items());
}

// The id is taken by value because a reference parameter could dangle once the coroutine has
// suspended.
QCoro::Task<void> WorkspaceLoadingSteps::fetchAndApplyConversationChanges(QString conversationId)
{
    WorkspaceState& ws = state();
    // A reload of the conversation begun meanwhile holds newer copies of its messages.
    const WorkspaceStepGuard guard = ws.beginStep().forRequest(openConversation_, openConversation_.adding());
    const QString id = Read::trimmed(conversationId);
    if (guard.token().isEmpty() || !isOpenConversationLoaded(id))
        co_return;
    // A stored 0 means no position yet, and the request then goes out without a cursor.
    const qint64 stored = ws.fields().changesCursor;
    std::optional<qint64> cursor = stored > 0 ? std::optional(stored) : std::nullopt;
    ChatApiClient* chat = ws.services().chatClient;
    // Bounds the work of a single call. Whatever is left over is picked up by the next one,
    // because the cursor is stored with every page applied.
    for (int request = 0; request < maxChangeRequestsPerCall; ++request) {
        const qint64 before = cursor.value_or(0);
        const ChatMessageChangesPage page = co_await chat->fetchMessageChanges(cursor, id, guard.token());
        // Checked after each page: the conversation may have been closed, switched or reloaded
        // while the request ran.
        if (!guard.isCurrentFor(id) || !isOpenConversationLoaded(id))
            co_return;
        applyConversationChanges(page);
        // A cursor that does not advance ends the loop even if more is announced: asked from 40
        // and told to go on at 40, it would fetch the same page again.
        if (!page.hasMore() || page.nextCursor() <= 0 || page.nextCursor() <= before)
            co_return;
        cursor = page.nextCursor();
    }
}

// Runs without suspending, so the check its caller made just before holds to the end. Updates are
// applied first, then deletions, then new messages.
void WorkspaceLoadingSteps::applyConversationChanges(const ChatMessageChangesPage& page)
{
    WorkspaceState& ws = state();
    const WorkspaceFields& f = ws.fields();
    if (!f.activeConversation) {
        ws.quietFields().changesCursor = page.nextCursor();
        return;
    }
    // A copy, because the update below replaces the stored conversation while its details are
    // still being read.
    const ChatConversationDetails details = *f.activeConversation;
    const ChatMessageList& old = details.messages();
    const qint64 lastId = old.isEmpty() ? 0 : numericId(old.last().id());

    ChatMessageList result = old;
    if (!page.updatedMessages().isEmpty())
        result = Messages::mergeMessages(std::move(result), page.updatedMessages());
    bool editingDeleted = false;
    // Removal follows the merge, so a message the page both updates and deletes ends up removed.
    if (!page.deletedMessageIds().isEmpty()) {
        result = Messages::removeMessages(std::move(result), page.deletedMessageIds());
        // Only noted here; edit mode is left in the same update that removes the message, so no
        // edit is left pointing at a message that has gone.
        if (f.editingMessage) {
            const QString editingId = Read::trimmed(f.editingMessage->id());
            for (const QString& deleted : page.deletedMessageIds())
                editingDeleted = editingDeleted || Read::trimmed(deleted) == editingId;
        }
    }
    QList<ChatMessage> newer;
    // Compared with the last id from before the merge. With 120 as the last one, a new 118 is
    // passed over and 121 is added and may be announced, so a message already loaded is not
    // announced again.
    for (const ChatMessage& message : page.newMessages()) {
        if (numericId(message.id()) > lastId)
            newer.append(message);
    }
    QList<PendingDesktopNotification> notes;
    if (!newer.isEmpty()) {
        result = Messages::mergeMessages(std::move(result), newer);
        notes = ws.notifications().collectDesktopNotificationsFromMessages(newer, details);
    }
    // Stored even when the page changes nothing; otherwise the next call would ask for the same
    // stretch again.
    ws.quietFields().changesCursor = page.nextCursor();

    // An empty page stops here, so a quiet poll causes no update. Updated messages count as a
    // change without being compared with the old copies.
    const bool changedAnything = result.size() != old.size() || !newer.isEmpty() || !page.updatedMessages().isEmpty()
        || !page.deletedMessageIds().isEmpty();
    if (!changedAnything)
        return;
    ws.update([&](WorkspaceFields& f) {
        f.activeConversation = withMessages(details, std::move(result));
        if (editingDeleted)
            f.leaveEditMode();
    });
    ws.notifications().showDesktopNotifications(notes);
}

QCoro::Task<void> WorkspaceLoadingSteps::syncMessagesAfterLatest(QString conversationId)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const QString id = Read::trimmed(conversationId);
    if (id.isEmpty() || guard.token().isEmpty() || !isOpenConversationLoaded(id))
        co_return;
    // Refers into the fields, so it is used only before the co_await; the conversation may have
    // been replaced afterwards.
    const ChatMessageList& loaded = ws.fields().activeConversation->messages();
    const std::optional<QString> lastMessageId = loaded.isEmpty() ? std::nullopt : std::optional(loaded.last().id());
    const ChatMessagesPage page = co_await ws.services().chatClient->fetchMessages(id, guard.token(), lastMessageId);
    if (!guard.isCurrentFor(id) || !isOpenConversationLoaded(id))
        co_return;
    if (!page.messages().isEmpty()) {
        QList<ChatMessage> messages;
        messages.reserve(page.messages().size());
        // Each message is stamped with the id it was fetched under, which appendNewMessages()
        // falls back on when it finds no active id.
        for (const ChatMessage& message : page.messages())
            messages.append(message.copyWith({.conversationId = id}));
        appendNewMessages(messages);
    }
    // Applied even when no message came, so the other party's presence is refreshed by a quiet
    // poll too.
    applyConversationPresence(page);
}

void WorkspaceLoadingSteps::appendNewMessages(const QList<ChatMessage>& messages)
{
    WorkspaceState& ws = state();
    if (!ws.fields().activeConversation)
        return;
    const ChatConversationDetails details = *ws.fields().activeConversation;
    // Collected before the messages join the conversation and shown after, so a notification does
    // not come ahead of what it announces.
    const QList<PendingDesktopNotification> notes =
        ws.notifications().collectDesktopNotificationsFromMessages(messages, details);
    // Reloading the overview costs a request, so plain text messages do not trigger one.
    const bool mayAffect = std::any_of(messages.begin(), messages.end(), &messageMayAffectSharedContent);
    QString sharedId = trimmedOrEmpty(ws.fields().activeConversationId);
    for (qsizetype i = 0; sharedId.isEmpty() && i < messages.size(); ++i)
        sharedId = Read::trimmed(messages[i].conversationId());
    // Merged rather than appended: a poll and the catch-up after opening can overlap and deliver
    // the same message twice.
    ChatMessageList merged = Messages::mergeMessages(details.messages(), messages);
    ws.update([&](WorkspaceFields& f) { f.activeConversation = withMessages(details, std::move(merged)); });
    ws.notifications().showDesktopNotifications(notes);
    if (mayAffect && !sharedId.isEmpty())
        loadSharedContent(sharedId);
}

void WorkspaceLoadingSteps::applyConversationPresence(const ChatMessagesPage& page)
{
    WorkspaceState& ws = state();
    if (!ws.fields().activeConversation)
        return;
    ws.update([&page](WorkspaceFields& f) {
        // Only the presence values are set; the messages and the change cursor are not touched.
        ChatConversationDetails::Changes changes;
        changes.userIsOnline = page.userIsOnline();
        changes.userLastSeen = page.userLastSeen();
        changes.userLastSeenAgo = page.userLastSeenAgo();
        f.activeConversation = f.activeConversation->copyWith(std::move(changes));
    });
}

bool WorkspaceLoadingSteps::messageMayAffectSharedContent(const ChatMessage& message)
{
    // Unset and empty both count as absent.
    const auto present = [](const std::optional<QString>& value) { return value && !value->isEmpty(); };
    if (present(message.image()) || present(message.video()) || present(message.voiceNote())
        || message.fileAttachment())
        return true;
    static const QRegularExpression webLink(QStringLiteral(R"(https?://[^\s<>")])"));
    return webLink.match(message.message()).hasMatch();
}

// ---- Reaction types and stickers ----

QCoro::Task<void> WorkspaceLoadingSteps::loadReactionTypes()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    // The busy flag doubles as a lock: a second call returns at once and does not wait for the
    // first.
    if (guard.token().isEmpty() || ws.fields().isLoadingReactionTypes)
        co_return;
    ws.update([](WorkspaceFields& f) { f.isLoadingReactionTypes = true; });
    try {
        QList<ChatReactionType> types = co_await ws.reactionsController().loadReactionTypes(guard.token());
        if (!guard.isCurrent())
            co_return;
        ws.update([&types](WorkspaceFields& f) {
            f.reactionTypes = std::move(types);
            f.isLoadingReactionTypes = false;
        });
    } catch (...) {
        // A failure leaves no error text, and the types loaded before stay. With the flag cleared,
        // a later call can try again.
        if (guard.isCurrent())
            ws.update([](WorkspaceFields& f) { f.isLoadingReactionTypes = false; });
    }
}

QCoro::Task<void> WorkspaceLoadingSteps::loadStickers()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    if (guard.token().isEmpty() || ws.fields().isLoadingStickers)
        co_return;
    ws.update([](WorkspaceFields& f) {
        f.isLoadingStickers = true;
        f.stickersErrorMessage.reset();
    });
    try {
        ChatStickerCatalog catalog = co_await ws.services().chatClient->fetchStickers(guard.token());
        if (!guard.isCurrent())
            co_return;
        ws.update([&catalog](WorkspaceFields& f) {
            f.stickerCatalog = std::move(catalog);
            f.isLoadingStickers = false;
        });
    } catch (...) {
        if (!guard.isCurrent())
            co_return;
        const QString text = currentFailureText();
        // Unlike the reaction types, a failure here is kept as text. A catalog loaded earlier is
        // left in place.
        ws.update([&text](WorkspaceFields& f) {
            f.isLoadingStickers = false;
            f.stickersErrorMessage = text;
        });
    }
}

// ---- The list column ----

QCoro::Task<void> WorkspaceLoadingSteps::submitSearch(QString text)
{
    WorkspaceState& ws = state();
    // Stored before the load starts, because the load and the polls both read the query from the
    // fields. Text of spaces only counts as a cleared search.
    ws.update([&text](WorkspaceFields& f) { f.searchQuery = Read::trimmed(text); });
    // A cleared search brings the whole list back around what is open; it opens nothing the
    // member did not pick.
    if (ws.fields().searchQuery.isEmpty())
        co_await loadWorkspaceData(true, false, false);
    else
        co_await loadWorkspaceData(false);
}

QCoro::Task<void> WorkspaceLoadingSteps::refreshWorkspaceData()
{
    // QCoro tasks start running when they are created, so both loads are under way together and
    // the awaits below only wait for them. state() is used before the first await, after which
    // `this` may be gone.
    QCoro::Task<void> workspace = loadWorkspaceData(true);
    QCoro::Task<void> stories = state().stories().loadStories(false);
    co_await workspace;
    co_await stories;
}

QCoro::Task<void> WorkspaceLoadingSteps::loadMoreConversations()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep().forList(threadLists_, threadLists_.adding());
    const WorkspaceFields& f = ws.fields();
    // While the lists load, their paging values belong to the lists being replaced.
    if (f.isLoadingMoreConversations || f.isLoadingWorkspace || !f.conversationsHasMore || !f.conversationsNextOffset
        || guard.token().isEmpty())
        co_return;
    // The number lets an outdated page tell whether the busy flag is still its own or belongs to a
    // later page.
    const quint64 request = conversationPages_.replacing();
    // Copied, because a poll may change the stored offset while the request runs, and the new
    // paging values must be worked out from the one actually asked.
    const qint64 asked = *f.conversationsNextOffset;
    ws.update([](WorkspaceFields& f) { f.isLoadingMoreConversations = true; });
    try {
        const ChatConversationsPage page = co_await ws.services().chatClient->fetchConversationsPage(
            f.searchQuery, guard.token(), asked);
        if (!guard.isCurrent()) {
            endOutdatedPage(guard, conversationPages_, request, &WorkspaceFields::isLoadingMoreConversations);
            co_return;
        }
        // Built after the reply, since a poll may have added rows in the meantime. With A, B, C
        // listed, a page of C, D, D adds a single D.
        QSet<QString> known;
        for (const ChatConversationSummary& row : ws.fields().conversations) {
            const QString id = Read::trimmed(row.conversationId());
            if (!id.isEmpty())
                known.insert(id);
        }
        QList<ChatConversationSummary> rows = ws.fields().conversations;
        for (const ChatConversationSummary& row : page.items()) {
            const QString id = Read::trimmed(row.conversationId());
            // A repeated row in the page itself is dropped too: rows are keyed by id.
            if (id.isEmpty() || !known.contains(id)) {
                // Rows without an id cannot be told apart, so they are appended without being
                // remembered.
                if (!id.isEmpty())
                    known.insert(id);
                rows.append(row);
            }
        }
        // Sorted again as a whole, since an appended row may belong further up.
        rows = WorkspaceThreads::sortedForDisplay(std::move(rows));
        ws.update([&](WorkspaceFields& f) {
            f.conversations = std::move(rows);
            f.conversationsNextOffset = WorkspaceThreads::nextPageOffset(page.nextOffset(), asked);
            f.conversationsHasMore = WorkspaceThreads::hasMorePages(page.hasMore(), page.nextOffset(), asked);
            f.isLoadingMoreConversations = false;
        });
    } catch (...) {
        if (!guard.isCurrent()) {
            endOutdatedPage(guard, conversationPages_, request, &WorkspaceFields::isLoadingMoreConversations);
            co_return;
        }
        const QString text = currentFailureText();
        ws.update([&text](WorkspaceFields& f) {
            f.isLoadingMoreConversations = false;
            // A counter rather than a flag, so a second failure with the same text still changes
            // the fields. The offset stays as it was, so the same page can be asked for again.
            ++f.conversationsPageFailures;
            f.errorMessage = text;
        });
    }
}

QCoro::Task<void> WorkspaceLoadingSteps::loadMoreContacts()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep().forList(threadLists_, threadLists_.adding());
    const WorkspaceFields& f = ws.fields();
    if (f.isLoadingMoreContacts || f.isLoadingWorkspace || !f.contactsHasMore || !f.contactsNextOffset
        || guard.token().isEmpty())
        co_return;
    // Contacts have their own series and flag, so a page of them can load at the same time as a
    // page of conversations.
    const quint64 request = contactPages_.replacing();
    const qint64 asked = *f.contactsNextOffset;
    ws.update([](WorkspaceFields& f) { f.isLoadingMoreContacts = true; });
    try {
        const ChatContactsPage page =
            co_await ws.services().chatClient->fetchContacts(f.searchQuery, guard.token(), asked);
        if (!guard.isCurrent()) {
            endOutdatedPage(guard, contactPages_, request, &WorkspaceFields::isLoadingMoreContacts);
            co_return;
        }
        QSet<QString> known;
        for (const ChatContact& contact : ws.fields().contacts)
            known.insert(contact.userId());
        // Contacts keep the order in which the server sent them; unlike the conversations they are
        // not sorted again.
        QList<ChatContact> contacts = ws.fields().contacts;
        for (const ChatContact& contact : page.items()) {
            if (!known.contains(contact.userId())) {
                known.insert(contact.userId());
                contacts.append(contact);
            }
        }
        ws.update([&](WorkspaceFields& f) {
            f.contacts = std::move(contacts);
            f.contactsNextOffset = WorkspaceThreads::nextPageOffset(page.nextOffset(), asked);
            f.contactsHasMore = WorkspaceThreads::hasMorePages(page.hasMore(), page.nextOffset(), asked);
            f.isLoadingMoreContacts = false;
        });
    } catch (...) {
        if (!guard.isCurrent()) {
            endOutdatedPage(guard, contactPages_, request, &WorkspaceFields::isLoadingMoreContacts);
            co_return;
        }
        const QString text = currentFailureText();
        ws.update([&text](WorkspaceFields& f) {
            f.isLoadingMoreContacts = false;
            ++f.contactsPageFailures;
            f.errorMessage = text;
        });
    }
}

// Unlike the other loads here, this one also rethrows a failed request to its caller. The result
// is empty when the conversation is no longer the open one. The category is taken by value because
// the wait below may suspend before it is used.
QCoro::Task<std::optional<ChatSharedContentPage>> WorkspaceLoadingSteps::fetchSharedContentCategory(
    QString category, std::optional<qint64> offset)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const QString id = trimmedOrEmpty(ws.fields().activeConversationId);
    if (guard.token().isEmpty() || id.isEmpty())
        co_return std::nullopt;
    // One category fetch at a time. One still under way (say, for a browser closed meanwhile)
    // is waited for, not answered with nothing: a browser opened again would say the
    // conversation shares nothing while its count says otherwise.
    while (guard.state().fields().isLoadingSharedCategory) {
        // After each pause the guard is asked before the loop condition reads the state again, as
        // the workspace may have closed meanwhile.
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
        if (!guard.isCurrentFor(id))
            co_return std::nullopt;
    }
    // Nothing suspends between the end of the wait and raising the flag, so of several waiting
    // calls only one gets through at a time.
    const quint64 request = sharedCategory_.replacing();
    ws.update([](WorkspaceFields& f) {
        f.isLoadingSharedCategory = true;
        f.sharedContentErrorMessage.reset();
    });
    std::optional<ChatSharedContentPage> page;
    // Held until the flag has been ended, then rethrown, so a failure does not leave later calls
    // waiting.
    std::exception_ptr failure;
    try {
        page = co_await ws.services().chatClient->fetchSharedContent(id, sharedContentCategoryLimit, guard.token(),
                                                                     Read::trimmed(category), offset.value_or(0));
    } catch (...) {
        failure = std::current_exception();
    }
    // With the workspace gone no field is touched, but the caller still learns of a failure.
    if (!guard.isShown()) {
        if (failure)
            std::rethrow_exception(failure);
        co_return std::nullopt;
    }
    const bool stillOpen = guard.isCurrentFor(id);
    // Opening a conversation or loading its overview clears the flag early, which can let a later
    // category request begin. The flag then belongs to that request and this one leaves it alone.
    if (sharedCategory_.isLatest(request)) {
        ws.update([&](WorkspaceFields& f) {
            f.isLoadingSharedCategory = false;
            if (failure && stillOpen)
                f.sharedContentErrorMessage = failureText(failure);
        });
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return stillOpen ? page : std::nullopt;
}
