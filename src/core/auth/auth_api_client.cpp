/*
 * Turns each account operation into one JSON request and its reply into a typed result. A method
 * builds the body, sends it through post() or get() with the token where there is one, and unwraps
 * the envelope with requiredData() before parsing. Nothing is remembered between calls: the token
 * comes in as an argument and the session goes back to the caller. Sign-in, two-factor and sign-up
 * send no token, since none exists yet.
 */
#include "core/auth/auth_api_client.h"

#include "core/auth/auth_exception.h"
#include "core/auth/auth_json.h"
#include "core/config/api_endpoints.h"

// The two sentences are handed to the transport, so its failures can be worded for account
// requests.
AuthApiClient::AuthApiClient(ApiHttpClient* http)
    : transport_(http, {QStringLiteral("The server returned an invalid response."),
                        QStringLiteral("Authentication request failed.")}) {}

// Writes into the caller's object, so it has to run before that body is moved into post(). It is
// used by the calls that yield a new session from credentials, a code or a switch.
void AuthApiClient::addDevice(Json& body) {
    body["device_type"] = "D";
    body["device_os_version"] = "macOS";
    body["device_name"] = "Velmor Messenger Desktop";
}

QCoro::Task<Json> AuthApiClient::post(QString url, Json body, std::optional<QString> token) {
    return transport_.post(std::move(url), std::move(body), std::move(token));
}

QCoro::Task<Json> AuthApiClient::get(QString url, QString token) {
    // The account interface has always sent the JSON content type on GET too.
    return transport_.get(std::move(url), std::move(token), true);
}

// A reply has two good outcomes, a finished session or a demand for a second step, and
// SignInResult carries one or the other.
QCoro::Task<SignInResult> AuthApiClient::signIn(QString usernameOrEmail, QString password) {
    Json body = Json::object();
    body["username_email"] = usernameOrEmail.toStdString();
    body["password"] = password.toStdString();
    addDevice(body);
    const Json envelope = co_await post(ApiEndpoints::authSignIn(), std::move(body), std::nullopt);
    const Json& data = ApiEnvelopeTransport::requiredData(envelope);
    auto twoFactor = data.find("2FA");
    // The type is tested before get<bool>(), which throws on a non-boolean. With "2FA": true the
    // pending branch is taken; with "2FA": 1, false or no key at all, the reply is parsed as a
    // full session.
    if (twoFactor != data.end() && twoFactor->is_boolean() && twoFactor->get<bool>()) {
        co_return SignInResult::twoFactor(PendingTwoFactor::fromJson(data));
    }
    co_return SignInResult::authenticated(AuthSession::fromJson(data));
}

// The account is identified by the user id from the earlier PendingTwoFactor, because there is no
// session token at this point.
QCoro::Task<AuthSession> AuthApiClient::verifyTwoFactor(QString code, QString pendingUserId) {
    Json body = Json::object();
    body["user_id"] = pendingUserId.toStdString();
    body["two_factor_key"] = code.toStdString();
    addDevice(body);
    const Json envelope = co_await post(ApiEndpoints::authTwoFactorVerify(), std::move(body), std::nullopt);
    co_return AuthSession::fromJson(ApiEnvelopeTransport::requiredData(envelope));
}

QCoro::Task<AuthSession> AuthApiClient::signUp(QString username, QString email, QString firstName, QString lastName,
                                               QString password, QString gender, QString phone) {
    Json body = Json::object();
    body["username"] = username.toStdString();
    body["email"] = email.toStdString();
    body["first_name"] = firstName.toStdString();
    body["last_name"] = lastName.toStdString();
    // Both names are sent a second time under keys without the underscore, so a change to either
    // value must reach both pairs.
    body["firstname"] = firstName.toStdString();
    body["lastname"] = lastName.toStdString();
    body["password"] = password.toStdString();
    body["gender"] = gender.toStdString();
    // Only the phone number is trimmed, so " 555 " goes out as "555"; the other fields are sent
    // exactly as given.
    body["phone"] = phone.trimmed().toStdString();
    body["privacy_agree"] = true;
    addDevice(body);
    const Json envelope = co_await post(ApiEndpoints::authSignUp(), std::move(body), std::nullopt);
    co_return AuthSession::fromJson(ApiEnvelopeTransport::requiredData(envelope));
}

QCoro::Task<AuthSession> AuthApiClient::fetchAuthState(QString token) {
    // The token is copied here rather than moved because it is needed again for the session below.
    const Json envelope = co_await get(ApiEndpoints::authState(), token);
    const Json& data = ApiEnvelopeTransport::requiredData(envelope);
    AuthSession session;
    // The token in the result is the caller's own, not one read from the reply. The user and
    // auth_state objects are required, while next_step is read as optional text.
    session.token = token;
    session.user = AuthUser::fromJson(AuthJson::requireObject(data, "user"));
    session.authState = AuthStateInfo::fromJson(AuthJson::requireObject(data, "auth_state"));
    session.nextStep = authNextStepFromValue(AuthJson::optionalText(data, "next_step"));
    co_return session;
}

// Accepts two layouts. For {"accounts": {...}} the inner object is parsed; when accounts is
// missing or is, say, an array, data itself is parsed as the page.
ConnectedAccountsPage AuthApiClient::connectedAccountsPageFromResponse(const Json& envelope) {
    const Json& data = ApiEnvelopeTransport::requiredData(envelope);
    auto accounts = data.find("accounts");
    if (accounts != data.end() && accounts->is_object()) return ConnectedAccountsPage::fromJson(*accounts);
    return ConnectedAccountsPage::fromJson(data);
}

QCoro::Task<ConnectedAccountsPage> AuthApiClient::fetchConnectedAccounts(QString token) {
    co_return connectedAccountsPageFromResponse(co_await get(ApiEndpoints::userConnectedAccounts(), token));
}

QCoro::Task<ConnectedAccountsPage> AuthApiClient::addConnectedAccount(QString usernameOrEmail, QString password,
                                                                      QString token) {
    Json body = Json::object();
    body["username_email"] = usernameOrEmail.toStdString();
    body["password"] = password.toStdString();
    co_return connectedAccountsPageFromResponse(co_await post(ApiEndpoints::userConnectedAccountsAdd(), std::move(body), token));
}

// Sends an empty object, so the token alone tells the server whose connection is meant.
QCoro::Task<ConnectedAccountsPage> AuthApiClient::revokeConnectedAccount(QString token) {
    co_return connectedAccountsPageFromResponse(co_await post(ApiEndpoints::userConnectedAccountsRevoke(), Json::object(), token));
}

QCoro::Task<ConnectedAccountsPage> AuthApiClient::removeConnectedAccount(QString accountUserId, QString token) {
    Json body = Json::object();
    // The same id goes out under both keys, here and in switchConnectedAccount().
    body["user_id"] = accountUserId.toStdString();
    body["account_id"] = accountUserId.toStdString();
    co_return connectedAccountsPageFromResponse(co_await post(ApiEndpoints::userConnectedAccountsRemove(), std::move(body), token));
}

QCoro::Task<AuthSession> AuthApiClient::switchConnectedAccount(QString accountUserId, QString token) {
    Json body = Json::object();
    body["user_id"] = accountUserId.toStdString();
    body["account_id"] = accountUserId.toStdString();
    addDevice(body);
    const Json envelope = co_await post(ApiEndpoints::userConnectedAccountsSwitch(), std::move(body), token);
    const Json& data = ApiEnvelopeTransport::requiredData(envelope);
    auto session = data.find("session");
    // The session must be a nested object. Throwing AuthException lets AuthController show this
    // sentence and keep the current account.
    if (session == data.end() || !session->is_object()) {
        throw AuthException(QStringLiteral("The switched account session was not returned."));
    }
    co_return AuthSession::fromJson(*session);
}
