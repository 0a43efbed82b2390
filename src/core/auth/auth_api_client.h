/*
 * Declares a client that holds only a transport and no session, so callers pass the token each
 * time and store what comes back. Results arrive as awaited values, and failures as exceptions
 * from the await. A two-factor sign-in takes two calls, signIn() and then verifyTwoFactor() with
 * the pending user id.
 */
#pragma once

#include "core/auth/auth_session.h"
#include "core/auth/connected_accounts_page.h"
#include "core/auth/sign_in_result.h"
#include "core/network/api_envelope_transport.h"

#include <QCoroTask>
#include <QString>

class ApiHttpClient;

// The server's account interface: sign-in, two-factor, sign-up, account state, connected accounts.
class AuthApiClient {
public:
    explicit AuthApiClient(ApiHttpClient* http);

    // Strings are taken by value here and below, so each coroutine frame owns its copies while the
    // request is pending.
    QCoro::Task<SignInResult> signIn(QString usernameOrEmail, QString password);
    QCoro::Task<AuthSession> verifyTwoFactor(QString code, QString pendingUserId);
    QCoro::Task<AuthSession> signUp(QString username, QString email, QString firstName, QString lastName,
                                    QString password, QString gender, QString phone);
    QCoro::Task<AuthSession> fetchAuthState(QString token);
    QCoro::Task<ConnectedAccountsPage> fetchConnectedAccounts(QString token);
    QCoro::Task<ConnectedAccountsPage> addConnectedAccount(QString usernameOrEmail, QString password, QString token);
    QCoro::Task<ConnectedAccountsPage> revokeConnectedAccount(QString token);
    QCoro::Task<ConnectedAccountsPage> removeConnectedAccount(QString accountUserId, QString token);
    QCoro::Task<AuthSession> switchConnectedAccount(QString accountUserId, QString token);

private:
    // The token is optional here but required by get(), as every GET in this client is made for a
    // signed-in account.
    QCoro::Task<Json> post(QString url, Json body, std::optional<QString> token);
    QCoro::Task<Json> get(QString url, QString token);
    static ConnectedAccountsPage connectedAccountsPageFromResponse(const Json& envelope);
    static void addDevice(Json& body);

    ApiEnvelopeTransport transport_;
};
