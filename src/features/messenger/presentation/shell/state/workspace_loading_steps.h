#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

#include "core/chat/chat_conversation_summary.h"
#include "core/chat/chat_message.h"
#include "core/chat/chat_message_changes_page.h"
#include "core/chat/chat_messages_page.h"
#include "core/chat/chat_shared_content_page.h"
#include "features/messenger/presentation/shell/state/step_freshness.h"
#include "features/messenger/presentation/shell/state/workspace_step_group.h"

// Loading the workspace and keeping it current: the first load, opening a conversation, its
// shared content, the poll with its change feed and message sync, reaction types and stickers,
// and the list column's search, refresh and paging. None of the steps fails towards its caller,
// except where a method says so; each keeps its failure's text in the error field it owns.
class WorkspaceLoadingSteps : public WorkspaceStepGroup {
public:
    explicit WorkspaceLoadingSteps(WorkspaceState& state);

    static constexpr int maxChangeRequestsPerCall = 8;
    static constexpr qint64 sharedContentOverviewLimit = 120;
    static constexpr qint64 sharedContentCategoryLimit = 72;

    // The first conversation and contact pages and the call history, then the selected
    // conversation (silently), then the first poll.
    // `inPlace`: what is on screen stays there until the new lists replace it (a reload after
    // a call), rather than giving way to the loading spinners. Without `opensARow`, a load that
    // finds nothing open leaves nothing open.
    QCoro::Task<void> loadWorkspaceData(bool preserveSelection = false, bool inPlace = false, bool opensARow = true);
    // The newest load wins: an earlier one that answers later is dropped.
    QCoro::Task<void> loadConversation(std::optional<QString> conversationId, std::optional<QString> recipientUserId,
                                       bool silent = false);
    QCoro::Task<void> primeActiveConversationChanges();
    // Blank or none: the open conversation. Of several loads for one conversation the newest
    // answers; the spinner stays while a load for the open conversation is under way.
    QCoro::Task<void> loadSharedContent(std::optional<QString> conversationId = std::nullopt);

    // One poll; does nothing while the workspace loads or another poll runs.
    QCoro::Task<void> pollChats();
    // The first conversation page in display order, merged into the loaded rows when they are
    // more than one page and `preserveLoadedConversations` is set; not stored. Fails on failure.
    QCoro::Task<QList<ChatConversationSummary>> refreshConversations(bool preserveLoadedConversations = false);
    // The same after an action that went through: best effort, so its failure is never the
    // action's; the rows of the moment then, or none once the workspace is gone.
    QCoro::Task<QList<ChatConversationSummary>> refreshConversationsAfterSuccess(bool preserveLoadedConversations = false);

    // At most eight change requests; fails on failure.
    QCoro::Task<void> fetchAndApplyConversationChanges(QString conversationId);
    void applyConversationChanges(const ChatMessageChangesPage& page);
    // The messages after the last loaded one and the other user's presence; fails on failure.
    QCoro::Task<void> syncMessagesAfterLatest(QString conversationId);
    void appendNewMessages(const QList<ChatMessage>& messages);
    void applyConversationPresence(const ChatMessagesPage& page);
    // A picture, video, voice note, file or web link may change the contact panel's lists.
    static bool messageMayAffectSharedContent(const ChatMessage& message);

    QCoro::Task<void> loadReactionTypes();
    QCoro::Task<void> loadStickers();

    // The list column's actions.
    QCoro::Task<void> submitSearch(QString text);
    // Reloads keeping the selection, together with the stories.
    QCoro::Task<void> refreshWorkspaceData();
    // A failed page leaves the rows as they were; when to ask again is the list's call (it
    // backs off after a page that brought nothing).
    QCoro::Task<void> loadMoreConversations();
    QCoro::Task<void> loadMoreContacts();
    // One category page for the contact panel's browser: none when it cannot run or the
    // conversation changed meanwhile; fails on failure.
    QCoro::Task<std::optional<ChatSharedContentPage>> fetchSharedContentCategory(QString category,
                                                                                 std::optional<qint64> offset);

    // The open conversation is loaded and it is `conversationId` (trimmed) that is open: the
    // change feed and the message sync never feed one conversation's messages into another.
    bool isOpenConversationLoaded(const QString& conversationId) const;

private:
    // The list column's conversation and contact lists: a workspace load replaces them, a
    // poll's refresh or a further page adds to them.
    StepFreshness::Series threadLists_;
    // Lists read to show what an action changed: a poll page or an action's refresh read before
    // a later action's refresh would put back what that action changed.
    StepFreshness::Series actionRefreshes_;
    // The further page of each list under way; its busy flag belongs to the latest.
    StepFreshness::Series conversationPages_;
    StepFreshness::Series contactPages_;
    StepFreshness::Series openConversation_;
    StepFreshness::Series sharedContent_;
    StepFreshness::Series sharedCategory_;
};
