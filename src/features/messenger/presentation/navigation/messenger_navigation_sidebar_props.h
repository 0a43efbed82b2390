#pragma once

#include "core/auth/auth_user.h"
#include "core/config/app_settings.h"
#include "core/theme/app_theme_mode.h"
#include "features/messenger/presentation/navigation/navigation_item_data.h"

#include <QList>

#include <optional>

// What the sidebar shows, in its constructor order. Only the session's user is handed
// over: the sidebar never sees the token.
struct MessengerNavigationSidebarProps {
    std::optional<AuthUser> sessionUser;
    AppSettings settings;
    bool isDark = false;
    AppThemeMode themeMode = AppThemeMode::system;
    int selectedIndex = 0;
    bool doNotDisturb = false;
    QList<NavigationItemData> items = NavigationItemData::sidebarItems();
    bool isCompact = false;
    int unreadCount = 0;

    bool operator==(const MessengerNavigationSidebarProps&) const = default;
};
