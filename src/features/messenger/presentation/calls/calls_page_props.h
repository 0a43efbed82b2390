#pragma once

#include "core/chat/chat_call_history_item.h"

#include <QList>
#include <QString>

#include <optional>

// What the call history page shows, in its constructor order.
struct CallsPageProps {
    bool isDark = false;
    QList<ChatCallHistoryItem> items;
    bool isLoading = false;
    std::optional<QString> errorMessage;

    bool operator==(const CallsPageProps&) const = default;
};
