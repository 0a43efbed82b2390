#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// The workspace's road to desktop notifications.
class WorkspaceNotifier {
public:
    using ConversationSelected = std::function<void(const QString& conversationId)>;

    virtual ~WorkspaceNotifier() = default;

    // Takes over clicks with `onSelected` at every call; never fails.
    virtual void initialize(const QString& appName, ConversationSelected onSelected) = 0;
    // Fire and forget; shows nothing before initialize has reached the desktop.
    virtual void showMessage(const QString& conversationId, const QString& messageId, const QString& title,
                             const QString& body) = 0;
    virtual QCoro::Task<std::optional<bool>> areNotificationsEnabled() = 0;
    virtual QCoro::Task<std::optional<bool>> requestNotificationPermission() = 0;
    // Throws when no settings page could be opened.
    virtual QCoro::Task<void> openNotificationSettings() = 0;
};
