#pragma once

#include "core/auth/auth_session.h"
#include "core/auth/auth_status.h"
#include "core/auth/connected_accounts_page.h"
#include "core/auth/pending_two_factor.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AuthApiClient;
class AuthStorage;

// The observable account state. Every change ends in `changed()`; observers read the fields.
class AuthController : public QObject {
    Q_OBJECT
public:
    AuthController(AuthApiClient& client, AuthStorage& storage, QObject* parent = nullptr);

    AuthStatus status() const { return status_; }
    const std::optional<AuthSession>& session() const { return session_; }
    const std::optional<PendingTwoFactor>& pendingTwoFactor() const { return pendingTwoFactor_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    // The session token, or the empty text.
    QString token() const { return session_ ? session_->token : QString(); }

    QCoro::Task<void> restoreSession();
    QCoro::Task<bool> signIn(QString usernameOrEmail, QString password);
    QCoro::Task<bool> verifyTwoFactor(QString code);
    QCoro::Task<bool> signUp(QString username, QString email, QString firstName, QString lastName, QString password,
                             QString gender, QString phone);
    QCoro::Task<void> signOut();
    // Leaves a pending second step for the sign-in form: a member without the code can sign
    // in again (which asks for a fresh one) or as someone else.
    void cancelTwoFactor();
    void clearError();

    QCoro::Task<std::optional<ConnectedAccountsPage>> fetchConnectedAccounts();
    QCoro::Task<std::optional<ConnectedAccountsPage>> addConnectedAccount(QString usernameOrEmail, QString password);
    QCoro::Task<std::optional<ConnectedAccountsPage>> revokeConnectedAccount();
    QCoro::Task<std::optional<ConnectedAccountsPage>> removeConnectedAccount(QString accountUserId);
    QCoro::Task<bool> switchConnectedAccount(QString accountUserId);

Q_SIGNALS:
    void changed();

private:
    void notify() { Q_EMIT changed(); }
    void logUnexpected(const std::exception_ptr& failure, const QString& path);
    QCoro::Task<std::optional<ConnectedAccountsPage>> runAccountsOperation(
        std::function<QCoro::Task<ConnectedAccountsPage>(QString token)> request, QString fixedSentence);

    AuthApiClient& client_;
    AuthStorage& storage_;
    AuthStatus status_ = AuthStatus::checking;
    std::optional<AuthSession> session_;
    std::optional<PendingTwoFactor> pendingTwoFactor_;
    std::optional<QString> errorMessage_;
};
