#pragma once

#include <QString>
#include <optional>

#include "core/chat/chat_conversation_details.h"

// An opened conversation, or a draft with a contact, or nothing to show.
struct ConversationLoadResult {
    std::optional<ChatConversationDetails> conversation{};
    std::optional<QString> conversationId{};
    std::optional<QString> recipientUserId{};
    std::optional<qint64> loadedMessageCount{};
    bool hasMore = false;

    bool operator==(const ConversationLoadResult&) const = default;
};
