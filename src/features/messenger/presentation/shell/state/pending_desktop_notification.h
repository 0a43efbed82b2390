#pragma once

#include <QString>

// One desktop notification to show for a message.
struct PendingDesktopNotification {
    QString conversationId;  // trimmed; the click payload
    QString messageId;       // trimmed; the notification's identity
    QString title;
    QString body;

    bool operator==(const PendingDesktopNotification&) const = default;
};
