/*
 * Passes the workspace's notification calls on to DesktopNotificationService. It keeps no state
 * beyond the reference to that service, and the tasks it returns are the service's own.
 */
#include "features/messenger/presentation/shell/state/desktop_workspace_notifier.h"

#include "core/platform/desktop_notification_service.h"

DesktopWorkspaceNotifier::DesktopWorkspaceNotifier(DesktopNotificationService& service)
    : service_(service)
{
}

void DesktopWorkspaceNotifier::initialize(const QString& appName, ConversationSelected onSelected)
{
    service_.initialize(appName, std::move(onSelected));
}

void DesktopWorkspaceNotifier::showMessage(const QString& conversationId, const QString& messageId,
                                           const QString& title, const QString& body)
{
    // The service takes title and body first and the ids after them. All four are strings, so the
    // compiler would not notice a swap.
    service_.showMessage(title, body, conversationId, messageId);
}

QCoro::Task<std::optional<bool>> DesktopWorkspaceNotifier::areNotificationsEnabled()
{
    return service_.areNotificationsEnabled();
}

QCoro::Task<std::optional<bool>> DesktopWorkspaceNotifier::requestNotificationPermission()
{
    return service_.requestNotificationPermission();
}

QCoro::Task<void> DesktopWorkspaceNotifier::openNotificationSettings()
{
    return service_.openNotificationSettings();
}
