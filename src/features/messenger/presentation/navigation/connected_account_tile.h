#pragma once

#include "core/auth/connected_account.h"

#include <QWidget>

class MessengerButton;

// One account of the connected-accounts dialog: avatar, name, handle, status pills and the
// actions the server allows for it.
class ConnectedAccountTile : public QWidget {
    Q_OBJECT
public:
    ConnectedAccountTile(const ConnectedAccount& account, bool isDark, QWidget* parent = nullptr);

    // Either action holds both of the account's buttons; the spinner shows the switch.
    void setBusy(bool switching, bool removing, bool revoking);
    const ConnectedAccount& account() const { return account_; }
    MessengerButton* switchButton() const { return switch_; }
    MessengerButton* removeButton() const { return remove_; }
    MessengerButton* revokeButton() const { return revoke_; }
    // "@" and the user name, else the e-mail, else "Connected account".
    static QString subtitleFor(const ConnectedAccount& account);

Q_SIGNALS:
    void switchRequested();
    void removeRequested();
    void revokeRequested();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ConnectedAccount account_;
    bool dark_;
    MessengerButton* switch_ = nullptr;
    MessengerButton* remove_ = nullptr;
    MessengerButton* revoke_ = nullptr;
};
