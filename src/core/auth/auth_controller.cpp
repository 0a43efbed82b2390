/*
 * Runs the account flows and keeps the status, session, pending two-factor step and error text in
 * step with each other. A session from the client is saved to storage before it replaces the one
 * in memory, so a failed save never leaves an unsaved session in force. AuthException messages are
 * shown as they are, and other failures become a fixed sentence. The controller may be destroyed
 * while a coroutine waits, so each one holds a QPointer to itself and checks it after an await
 * before touching members.
 */
#include "core/auth/auth_controller.h"

#include "core/auth/auth_api_client.h"
#include "core/auth/auth_exception.h"
#include "core/auth/auth_storage.h"
#include "core/network/api_logger.h"
#include "core/network/transport_exception.h"
#include "core/storage/storage_exception.h"

#include <QPointer>


// Sends nothing and reads nothing from storage; a saved session is looked at only when
// restoreSession() runs.
AuthController::AuthController(AuthApiClient& client, AuthStorage& storage, QObject* parent)
    : QObject(parent), client_(client), storage_(storage) {}

void AuthController::logUnexpected(const std::exception_ptr& failure, const QString& path) {
    ApiLogger::logError(failureText(failure), QStringLiteral("AUTH"), QString(), QStringLiteral("app://auth/") + path);
}

// Listeners are notified twice, once for checking and once for the final outcome. Failures are
// gathered in local variables and turned into state near the end.
QCoro::Task<void> AuthController::restoreSession() {
    QPointer<AuthController> self(this);
    ApiLogger::logEvent(QStringLiteral("auth:restore_session:start"));
    status_ = AuthStatus::checking;
    notify();

    // An unreadable record counts as none; a failing credential store is an unexpected
    // failure that keeps what is stored, so the next start tries again.
    std::optional<AuthSession> record;
    try {
        record = storage_.readSession();
    } catch (...) {
        record.reset();
    }
    std::optional<QString> token;
    std::exception_ptr failure;
    if (record) {
        try {
            // A throw here sets failure, which skips both branches below and leads to the common
            // failure block.
            token = co_await storage_.readToken();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
    }

    // A record without a token, or with an empty one, counts as no saved session: the result is
    // signed out with no error sentence set.
    if (record && !failure && token && !token->isEmpty()) {
        // The refusal is only noted in the catch clause, because C++ forbids co_await inside a
        // handler and clearing storage has to be awaited.
        std::optional<QString> rejection;
        try {
            AuthSession fetched = co_await client_.fetchAuthState(*token);
            if (!self) co_return;
            fetched.token = *token;
            // If this save throws, session_ is not assigned and the outcome is signed out for this
            // run, even though the server accepted the token.
            co_await storage_.saveSession(fetched);
            if (!self) co_return;
            session_ = std::move(fetched);
            status_ = AuthStatus::authenticated;
            errorMessage_.reset();
            ApiLogger::logEvent(QStringLiteral("auth:restore_session:success"));
        } catch (const AuthException& e) {
            // Only the server refusing the token ends the saved session; a failing server or an
            // unreadable reply leaves it for the next start.
            if (e.refusedByServer())
                rejection = e.message();
            else
                failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        // The catch clauses above touch only locals, so this one check covers them before members
        // are used.
        if (!self) co_return;
        if (rejection) {
            ApiLogger::logEvent(QStringLiteral("auth:restore_session:auth_error"), Json(rejection->toStdString()));
            try {
                co_await storage_.clearSession();
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self) co_return;
            if (failure) logUnexpected(failure, QStringLiteral("restore-session"));
            // Dropped once logged, so that a failed clear does not reach the block below and
            // replace the server's own sentence with the general one.
            failure = nullptr;
            session_.reset();
            status_ = AuthStatus::signedOut;
            errorMessage_ = *rejection;
        }
    } else if (!failure) {
        ApiLogger::logEvent(QStringLiteral("auth:restore_session:no_saved_session"));
        session_.reset();
        status_ = AuthStatus::signedOut;
    }
    if (!self) co_return;
    if (failure) {
        logUnexpected(failure, QStringLiteral("restore-session"));
        // Signs out in memory only; clearSession() is not called on this path.
        status_ = AuthStatus::signedOut;
        session_.reset();
        errorMessage_ = QStringLiteral("Unable to restore the saved session.");
    }
    notify();
}

// Returns true only when a session is in force. False means either a failure or a required second
// step, so the caller has to look at the status to tell them apart.
QCoro::Task<bool> AuthController::signIn(QString usernameOrEmail, QString password) {
    QPointer<AuthController> self(this);
    Json data = Json::object();
    // The log entry is built separately from the request and carries the user name but not the
    // password.
    data["username_email"] = usernameOrEmail.toStdString();
    ApiLogger::logEvent(QStringLiteral("auth:signin:start"), data);
    status_ = AuthStatus::signingIn;
    errorMessage_.reset();
    // Drops the pending step of an earlier attempt, so that a code entered later cannot be checked
    // against the previous user id.
    pendingTwoFactor_.reset();
    notify();
    try {
        SignInResult result = co_await client_.signIn(usernameOrEmail, password);
        if (!self) co_return false;
        if (result.session()) {
            // Saved first: the in-memory session only changes once it is safely stored.
            co_await storage_.saveSession(*result.session());
            if (!self) co_return false;
            session_ = result.session();
            status_ = AuthStatus::authenticated;
            ApiLogger::logEvent(QStringLiteral("auth:signin:success"));
            notify();
            co_return true;
        }
        // Kept for verifyTwoFactor(), which needs its user id. Nothing is written to storage until
        // the code is accepted.
        pendingTwoFactor_ = result.pendingTwoFactor();
        session_.reset();
        status_ = AuthStatus::requiresTwoFactor;
        ApiLogger::logEvent(QStringLiteral("auth:signin:requires_two_factor"));
        notify();
        co_return false;
    } catch (const AuthException& e) {
        if (!self) co_return false;
        ApiLogger::logEvent(QStringLiteral("auth:signin:auth_error"), Json(e.message().toStdString()));
        status_ = AuthStatus::signedOut;
        errorMessage_ = e.message();
    } catch (...) {
        if (!self) co_return false;
        logUnexpected(std::current_exception(), QStringLiteral("signin"));
        status_ = AuthStatus::signedOut;
        // The detail goes to the log through logUnexpected(), and the person sees only this
        // sentence.
        errorMessage_ = QStringLiteral("Unable to complete sign in right now.");
    }
    notify();
    co_return false;
}

QCoro::Task<bool> AuthController::verifyTwoFactor(QString code) {
    // With nothing pending, the call returns without changing state or notifying.
    if (!pendingTwoFactor_) co_return false;
    QPointer<AuthController> self(this);
    // Copied before notify(), because a listener that starts a new signIn() would reset the member
    // before its user id is read for the request.
    const PendingTwoFactor pending = *pendingTwoFactor_;
    status_ = AuthStatus::signingIn;
    errorMessage_.reset();
    notify();
    try {
        AuthSession session = co_await client_.verifyTwoFactor(code, pending.userId);
        if (!self) co_return false;
        co_await storage_.saveSession(session);
        if (!self) co_return false;
        session_ = std::move(session);
        // Cleared only after the save, so a failure in either await still leaves the step
        // available.
        pendingTwoFactor_.reset();
        status_ = AuthStatus::authenticated;
        notify();
        co_return true;
    } catch (const AuthException& e) {
        if (!self) co_return false;
        errorMessage_ = e.message();
    } catch (...) {
        if (!self) co_return false;
        logUnexpected(std::current_exception(), QStringLiteral("two-factor"));
        errorMessage_ = QStringLiteral("Unable to verify the two-factor code.");
    }
    // A wrong code, a failed request and a failed save all return to this status with the pending
    // step kept, so another code can be tried without the password.
    status_ = AuthStatus::requiresTwoFactor;
    notify();
    co_return false;
}

// The new account's session signs the person straight in, with no two-factor branch. A failure at
// the request or the save ends as signed out.
QCoro::Task<bool> AuthController::signUp(QString username, QString email, QString firstName, QString lastName,
                                         QString password, QString gender, QString phone) {
    QPointer<AuthController> self(this);
    status_ = AuthStatus::signingIn;
    errorMessage_.reset();
    pendingTwoFactor_.reset();
    notify();
    try {
        AuthSession session = co_await client_.signUp(username, email, firstName, lastName, password, gender, phone);
        if (!self) co_return false;
        co_await storage_.saveSession(session);
        if (!self) co_return false;
        session_ = std::move(session);
        status_ = AuthStatus::authenticated;
        notify();
        co_return true;
    } catch (const AuthException& e) {
        if (!self) co_return false;
        errorMessage_ = e.message();
    } catch (...) {
        if (!self) co_return false;
        logUnexpected(std::current_exception(), QStringLiteral("signup"));
        errorMessage_ = QStringLiteral("Unable to create your account right now.");
    }
    status_ = AuthStatus::signedOut;
    notify();
    co_return false;
}

// Works locally and sends no request to the server. A failed clear is logged, and the in-memory
// state is still reset.
QCoro::Task<void> AuthController::signOut() {
    QPointer<AuthController> self(this);
    try {
        co_await storage_.clearSession();
    } catch (...) {
        // Checked here because the handler may run after the controller is gone; the coroutine
        // then leaves at the next check.
        if (self) logUnexpected(std::current_exception(), QStringLiteral("signout"));
    }
    if (!self) co_return;
    session_.reset();
    pendingTwoFactor_.reset();
    errorMessage_.reset();
    status_ = AuthStatus::signedOut;
    notify();
}

void AuthController::cancelTwoFactor() {
    // While a code is being checked the status is signingIn, so cancelling then does nothing and
    // the request runs on.
    if (status_ != AuthStatus::requiresTwoFactor) return;
    pendingTwoFactor_.reset();
    errorMessage_.reset();
    status_ = AuthStatus::signedOut;
    notify();
}

void AuthController::clearError() {
    // Returning without notify() when there is no message keeps a listener that calls clearError()
    // from setting off an endless round of notifications.
    if (!errorMessage_) return;
    errorMessage_.reset();
    notify();
}

// Shared path for the operations that return an accounts page. It leaves status and session alone:
// a failure yields nullopt, an error sentence and a notification, and the caller supplies the
// sentence for unexpected failures.
QCoro::Task<std::optional<ConnectedAccountsPage>> AuthController::runAccountsOperation(
    std::function<QCoro::Task<ConnectedAccountsPage>(QString token)> request, QString fixedSentence) {
    QPointer<AuthController> self(this);
    const QString currentToken = token();
    if (currentToken.isEmpty()) {
        errorMessage_ = QStringLiteral("Missing session token. Please sign in again.");
        notify();
        co_return std::nullopt;
    }
    try {
        ConnectedAccountsPage page = co_await request(currentToken);
        if (!self) co_return std::nullopt;
        // Success clears an older error without notify(), as the page reaches the caller as the
        // return value.
        errorMessage_.reset();
        co_return page;
    } catch (const AuthException& e) {
        if (!self) co_return std::nullopt;
        errorMessage_ = e.message();
    } catch (...) {
        if (!self) co_return std::nullopt;
        errorMessage_ = fixedSentence;
    }
    notify();
    co_return std::nullopt;
}

QCoro::Task<std::optional<ConnectedAccountsPage>> AuthController::fetchConnectedAccounts() {
    // The lambda is not a coroutine itself: it starts the client's task, which owns its arguments,
    // and returns it. It is called before runAccountsOperation() first suspends, so the captured
    // this is still alive at that point.
    return runAccountsOperation([this](QString t) { return client_.fetchConnectedAccounts(t); },
                                QStringLiteral("Unable to load connected accounts."));
}

QCoro::Task<std::optional<ConnectedAccountsPage>> AuthController::addConnectedAccount(QString usernameOrEmail,
                                                                                       QString password) {
    // The strings are captured by value because the lambda is moved or copied into a std::function
    // that belongs to the other coroutine.
    return runAccountsOperation(
        [this, usernameOrEmail, password](QString t) { return client_.addConnectedAccount(usernameOrEmail, password, t); },
        QStringLiteral("Unable to connect this account."));
}

QCoro::Task<std::optional<ConnectedAccountsPage>> AuthController::revokeConnectedAccount() {
    return runAccountsOperation([this](QString t) { return client_.revokeConnectedAccount(t); },
                                QStringLiteral("Unable to revoke this account connection."));
}

QCoro::Task<std::optional<ConnectedAccountsPage>> AuthController::removeConnectedAccount(QString accountUserId) {
    return runAccountsOperation(
        [this, accountUserId](QString t) { return client_.removeConnectedAccount(accountUserId, t); },
        QStringLiteral("Unable to remove this account."));
}

// Has its own body because it receives a session, not an accounts page. The status is not set to
// signingIn while it waits, so listeners see no change until the result is known.
QCoro::Task<bool> AuthController::switchConnectedAccount(QString accountUserId) {
    QPointer<AuthController> self(this);
    // Read before the request, so the switch is made with the token of the account in force when
    // it was asked for.
    const QString currentToken = token();
    if (currentToken.isEmpty()) {
        errorMessage_ = QStringLiteral("Missing session token. Please sign in again.");
        notify();
        co_return false;
    }
    try {
        AuthSession session = co_await client_.switchConnectedAccount(accountUserId, currentToken);
        if (!self) co_return false;
        // The previous account stays in force unless the new one is safely stored.
        co_await storage_.saveSession(session);
        if (!self) co_return false;
        session_ = std::move(session);
        // A pending two-factor step belongs to an earlier sign-in attempt and must not outlive the
        // change of account.
        pendingTwoFactor_.reset();
        status_ = AuthStatus::authenticated;
        errorMessage_.reset();
        notify();
        co_return true;
    } catch (const AuthException& e) {
        if (!self) co_return false;
        errorMessage_ = e.message();
    } catch (...) {
        if (!self) co_return false;
        errorMessage_ = QStringLiteral("Unable to switch to this account.");
    }
    // On failure only the error sentence has changed; session_ and status_ are as they were before
    // the call.
    notify();
    co_return false;
}
