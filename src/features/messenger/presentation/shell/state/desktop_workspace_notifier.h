/*
 * Lets code written against WorkspaceNotifier reach the desktop's notification service without
 * knowing it. The service is handed in by the constructor, and each override forwards to it.
 */
#pragma once

#include "features/messenger/presentation/shell/state/workspace_notifier.h"

class DesktopNotificationService;

// Desktop notifications through the process-wide freedesktop bridge.
class DesktopWorkspaceNotifier : public WorkspaceNotifier {
public:
    explicit DesktopWorkspaceNotifier(DesktopNotificationService& service);

    void initialize(const QString& appName, ConversationSelected onSelected) override;
    void showMessage(const QString& conversationId, const QString& messageId, const QString& title,
                     const QString& body) override;
    QCoro::Task<std::optional<bool>> areNotificationsEnabled() override;
    QCoro::Task<std::optional<bool>> requestNotificationPermission() override;
    QCoro::Task<void> openNotificationSettings() override;

private:
    // Not owned: the service must outlive this object.
    DesktopNotificationService& service_;
};
