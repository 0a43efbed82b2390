#pragma once

#include "features/messenger/presentation/conversations/conversation_list_item.h"
#include "features/messenger/presentation/shell/workspace_section.h"

#include <QList>
#include <QStringList>

#include <optional>

class ChatContact;
class ChatConversationSummary;

// The rows, order, selection key and unread count the workspace derives from its lists.
class WorkspaceThreads {
public:
    // "All", "Unread", "Pinned", "Archive": the chats section's filter labels.
    static const QStringList& chatFilters();
    // 0 all (not archived, unless the list answers a search), 1 unread (not archived, not
    // seen), 2 pinned (not archived, pinned), 3 archived; any other index as 0.
    static bool passesFilter(const ChatConversationSummary& conversation, int filterIndex, bool searched = false);
    // Contacts: every loaded contact. Otherwise: the conversations that pass the filter.
    // Both in loaded order.
    static QList<ConversationListItem> visibleThreads(WorkspaceSection section, int filterIndex,
                                                      const QList<ChatConversationSummary>& conversations,
                                                      const QList<ChatContact>& contacts, bool searched = false);
    // Loaded conversations not seen, archived ones included.
    static int unreadCount(const QList<ChatConversationSummary>& conversations);
    // The sidebar's count: a search narrows the list, not the member's unread conversations, so
    // a searched list shows the count the unsearched one had.
    static int sidebarUnreadCount(const QString& listedQuery, const QList<ChatConversationSummary>& conversations,
                                  int unreadOutsideSearch);
    // "c:" and the conversation id, else "u:" and the recipient id, else empty.
    static QString selectedThreadKey(const std::optional<QString>& activeConversationId,
                                     const std::optional<QString>& activeRecipientUserId);
    static bool isThreadSelected(bool hasActiveConversation, const std::optional<QString>& activeConversationId,
                                 const std::optional<QString>& activeRecipientUserId);
    // Pinned first, then the newest last message (by numeric id) first.
    static QList<ChatConversationSummary> sortedForDisplay(QList<ChatConversationSummary> conversations);
    // The offset of the page after one asked at `asked`: none, so paging ends, when the server's
    // does not move past it (the same page again, or a negative offset), which would have the
    // list ask for that page for ever.
    static std::optional<qint64> nextPageOffset(const std::optional<qint64>& next, qint64 asked);
    // The server's "more to come", unless its next offset was refused so.
    static bool hasMorePages(bool hasMore, const std::optional<qint64>& next, qint64 asked)
    {
        return hasMore && (!next || nextPageOffset(next, asked));
    }
};
