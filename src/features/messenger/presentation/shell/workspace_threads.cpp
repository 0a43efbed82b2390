/*
 * Works out what the workspace shows from its loaded conversations and contacts: visible rows,
 * their order, the selected row's key, unread counts and where paging goes on. The functions are
 * static and keep no state apart from the constant filter labels, so results depend only on the
 * arguments. Sorting and filtering are separate: visibleThreads() keeps the order it is given, so
 * a list has to go through sortedForDisplay() beforehand to appear sorted.
 */
#include "features/messenger/presentation/shell/workspace_threads.h"

#include "core/chat/chat_contact.h"
#include "core/chat/chat_conversation_summary.h"
#include "core/chat/chat_json_reader.h"

#include <algorithm>
#include <vector>

namespace {

// A conversation without a last message, or with an id that is not a number, gets 0 and so sorts
// behind those with positive ids. Comparing numbers puts 10 above 9, which comparing text would
// not.
qint64 lastMessageNumber(const ChatConversationSummary& conversation) {
    const auto& last = conversation.lastMessage();
    return last ? ChatJsonReader::parseIntegerText(last->id()).value_or(0) : 0;
}

}  // namespace

const QStringList& WorkspaceThreads::chatFilters() {
    // The position of a label is the filterIndex that passesFilter() switches on, so the two must
    // be changed together.
    static const QStringList filters = {QStringLiteral("All"), QStringLiteral("Unread"), QStringLiteral("Pinned"),
                                        QStringLiteral("Archive")};
    return filters;
}

bool WorkspaceThreads::passesFilter(const ChatConversationSummary& conversation, int filterIndex, bool searched) {
    switch (filterIndex) {
    case 1: return !conversation.isArchived() && !conversation.seen();
    case 2: return !conversation.isArchived() && conversation.isPinned();
    case 3: return conversation.isArchived();
    // A member who searches for an archived conversation is looking for it.
    default: return searched || !conversation.isArchived();
    }
}

QList<ConversationListItem> WorkspaceThreads::visibleThreads(WorkspaceSection section, int filterIndex,
                                                             const QList<ChatConversationSummary>& conversations,
                                                             const QList<ChatContact>& contacts, bool searched) {
    QList<ConversationListItem> rows;
    // The filter and the searched flag have no effect on contacts.
    if (section == WorkspaceSection::contacts) {
        rows.reserve(contacts.size());
        for (const ChatContact& contact : contacts) rows.append(ConversationListItem::fromContact(contact));
        return rows;
    }
    rows.reserve(conversations.size());
    for (const ChatConversationSummary& conversation : conversations)
        if (passesFilter(conversation, filterIndex, searched)) rows.append(ConversationListItem::fromConversation(conversation));
    return rows;
}

int WorkspaceThreads::unreadCount(const QList<ChatConversationSummary>& conversations) {
    return int(std::count_if(conversations.cbegin(), conversations.cend(),
                             [](const ChatConversationSummary& c) { return !c.seen(); }));
}

int WorkspaceThreads::sidebarUnreadCount(const QString& listedQuery, const QList<ChatConversationSummary>& conversations,
                                         int unreadOutsideSearch) {
    return listedQuery.isEmpty() ? unreadCount(conversations) : unreadOutsideSearch;
}

QString WorkspaceThreads::selectedThreadKey(const std::optional<QString>& activeConversationId,
                                            const std::optional<QString>& activeRecipientUserId) {
    // The conversation wins when both ids are set. The prefix keeps the two kinds apart:
    // conversation 5 gives "c:5" and user 5 gives "u:5".
    if (activeConversationId && !activeConversationId->isEmpty()) return QStringLiteral("c:") + *activeConversationId;
    if (activeRecipientUserId && !activeRecipientUserId->isEmpty())
        return QStringLiteral("u:") + *activeRecipientUserId;
    return {};
}

bool WorkspaceThreads::isThreadSelected(bool hasActiveConversation, const std::optional<QString>& activeConversationId,
                                        const std::optional<QString>& activeRecipientUserId) {
    return hasActiveConversation || !ChatJsonReader::isBlank(activeConversationId) ||
           !ChatJsonReader::isBlank(activeRecipientUserId);
}

QList<ChatConversationSummary> WorkspaceThreads::sortedForDisplay(QList<ChatConversationSummary> conversations) {
    // Each row's id is read once, not at every comparison.
    struct Key {
        bool pinned;
        qint64 last;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(conversations.size()));
    for (qsizetype i = 0; i < conversations.size(); ++i)
        keys.push_back({conversations[i].isPinned(), lastMessageNumber(conversations[i]), i});
    // Rows with the same pin state and number keep their incoming order, because the sort is
    // stable. For example A (unpinned, 9), B (pinned, 3) and C (unpinned, 12) become B, C, A.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.pinned != b.pinned) return a.pinned;
        return a.last > b.last;
    });
    QList<ChatConversationSummary> sorted;
    sorted.reserve(conversations.size());
    // Moving is possible because the keys were read beforehand and each index occurs once. The
    // list is a by-value parameter that detaches on write, so the caller's copy keeps its rows.
    for (const Key& key : keys) sorted.append(std::move(conversations[key.index]));
    return sorted;
}

std::optional<qint64> WorkspaceThreads::nextPageOffset(const std::optional<qint64>& next, qint64 asked)
{
    // For a page asked at 40, a next offset of 60 is accepted, while 40 or 20 gives nullopt. A
    // missing offset gives nullopt too, which is why hasMorePages() tests for that case first.
    if (next && *next > asked)
        return next;
    return std::nullopt;
}
