#pragma once

#include <QFrame>

#include "core/chat/chat_blocked_user.h"

class SettingsButton;

// One blocked user: avatar, name, "@user name" and the unblock button, which a spinner
// disables while this user's unblock runs.
class BlockedUserTile : public QFrame {
    Q_OBJECT
public:
    BlockedUserTile(const ChatBlockedUser& user, bool unblocking, bool isDark, QWidget* parent = nullptr);

    SettingsButton* unblockButton() const { return unblock_; }

Q_SIGNALS:
    void unblockRequested(const ChatBlockedUser& user);

private:
    SettingsButton* unblock_;
};
