#pragma once

#include "features/messenger/presentation/navigation/messenger_navigation_sidebar_props.h"

#include <QList>
#include <QWidget>

class AppLogo;
class NavigationSidebarItem;
class TransparentScrollArea;
class QVBoxLayout;
class SidebarProfileTile;

// The workspace's left column: the logo, one item per section (the chats item with the
// unread badge) and the profile tile with the application menu. It holds no state: every
// choice goes out as a signal and comes back in new props.
class MessengerNavigationSidebar : public QWidget {
    Q_OBJECT
public:
    explicit MessengerNavigationSidebar(QWidget* parent = nullptr);

    void setProps(const MessengerNavigationSidebarProps& props);
    const MessengerNavigationSidebarProps& props() const { return props_; }

    const QList<NavigationSidebarItem*>& itemButtons() const { return items_; }
    SidebarProfileTile* profileTile() const { return profile_; }
    AppLogo* logo() const { return logo_; }
    // The badge text of one item.
    QString badgeAt(int index) const;

Q_SIGNALS:
    void sectionSelected(int index);
    void themeModeChanged(AppThemeMode mode);
    void doNotDisturbChanged(bool on);
    // The profile menu's accounts entry: the owner opens the connected-accounts dialog.
    void accountsRequested();
    void signOutRequested();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void retranslate();

    MessengerNavigationSidebarProps props_;
    bool propsApplied_ = false;
    QWidget* logoTile_;
    AppLogo* logo_;
    TransparentScrollArea* scroll_;
    QWidget* itemsColumn_;
    QVBoxLayout* itemsLayout_;
    QList<NavigationSidebarItem*> items_;
    SidebarProfileTile* profile_;
};
