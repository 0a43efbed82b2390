#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/chat/chat_call_history_item.h"
#include "core/chat/chat_contacts_page.h"
#include "core/chat/chat_conversation_summary.h"

// The workspace's first data: the first conversation page, contacts, calls and the selection.
struct MessengerBootstrapResult {
    QList<ChatConversationSummary> conversations{};
    std::optional<qint64> nextOffset{};
    bool hasMore = false;
    ChatContactsPage contactsPage{};
    QList<ChatCallHistoryItem> calls{};
    std::optional<QString> selectedConversationId{};
    std::optional<QString> selectedUserId{};

    bool operator==(const MessengerBootstrapResult&) const = default;
};
