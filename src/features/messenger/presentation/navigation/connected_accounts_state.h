#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "core/auth/connected_account.h"
#include "core/auth/connected_accounts_page.h"
#include "features/messenger/presentation/navigation/connected_accounts_fields.h"

class AuthController;
class UiHost;

// What the connected-accounts dialog shows and does, without its widgets: the list, connecting
// another account, switching to one, removing one and revoking the current account's connection.
// It decides nothing about accounts itself: the server's list says what each account allows.
// Every answer that arrives after close() changes nothing.
class ConnectedAccountsState : public QObject {
    Q_OBJECT
public:
    using Fields = ConnectedAccountsFields;

    // `onAccountChanged` runs after a successful switch, once the dialog has been asked to close.
    ConnectedAccountsState(AuthController& authController, UiHost& uiHost,
                           std::function<QCoro::Task<void>()> onAccountChanged, QObject* parent = nullptr);
    ~ConnectedAccountsState() override;

    const Fields& fields() const { return fields_; }
    // The password field's text; never part of what is logged or copied into Fields.
    const QString& password() const { return password_; }
    bool isOpen() const { return open_; }

    // The dialog mirrors its two text fields here as the user types.
    void setUserName(QString text);
    void setPassword(QString text);
    void togglePasswordHidden();

    // When the dialog opens.
    void open();
    // The dialog has closed: the password is wiped and every later answer is dropped.
    void close();

    // Also the "Try again" button.
    QCoro::Task<void> loadAccounts();
    // The "Add account" button and the password field's submit.
    QCoro::Task<void> addAccount();
    QCoro::Task<void> switchAccount(ConnectedAccount account);
    QCoro::Task<void> removeAccount(ConnectedAccount account);
    QCoro::Task<void> revokeAccount(ConnectedAccount account);

Q_SIGNALS:
    void changed();
    // A switch succeeded: the dialog closes itself, then the workspace reloads.
    void closeRequested();

private:
    void update(const std::function<void(Fields&)>& change);
    QString controllerErrorOr(const QString& fallback) const;
    QCoro::Task<bool> confirmDangerAction(QString title, QString message, QString confirmLabel);
    void wipePassword();

    QPointer<AuthController> authController_;
    UiHost& uiHost_;
    std::function<QCoro::Task<void>()> onAccountChanged_;
    Fields fields_;
    QString password_;
    bool open_ = true;
};
