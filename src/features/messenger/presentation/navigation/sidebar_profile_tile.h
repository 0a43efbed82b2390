#pragma once

#include "core/theme/app_theme_mode.h"

#include <QPointer>
#include <QWidget>

class ElidedLabel;
class MessengerAvatar;
class QLabel;
class QMenu;
class QToolButton;

// The signed-in member at the foot of the sidebar, and the application menu it opens: theme,
// notification muting, connected accounts and sign-out.
class SidebarProfileTile : public QWidget {
    Q_OBJECT
public:
    struct Values {
        QString displayName;
        QString statusLabel;
        bool isDark = false;
        bool isCompact = false;
        QString pictureUrl;
        AppThemeMode themeMode = AppThemeMode::system;
        bool doNotDisturb = false;
        bool operator==(const Values&) const = default;
    };

    explicit SidebarProfileTile(QWidget* parent = nullptr);
    void setValues(const Values& values);
    const Values& values() const { return values_; }

    // The menu as it would open now; the caller owns it.
    QMenu* buildMenu(QWidget* parent);
    // The action of a chosen entry: "light", "system", "dark", "dnd", "accounts", "signout".
    void handleMenuSelection(const QString& value);
    QToolButton* menuButton() const { return menuButton_; }
    MessengerAvatar* avatar() const { return avatar_; }
    ElidedLabel* nameLabel() const { return name_; }
    QLabel* statusLabel() const { return status_; }

Q_SIGNALS:
    void themeModeChanged(AppThemeMode mode);
    void doNotDisturbChanged(bool on);
    void accountsRequested();
    void signOutRequested();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void openMenu();
    void applyLook();

    Values values_;
    MessengerAvatar* avatar_;
    QWidget* texts_;
    ElidedLabel* name_;
    QLabel* status_;
    QLabel* dot_;
    QToolButton* menuButton_;
    QPointer<QMenu> menu_;
};
