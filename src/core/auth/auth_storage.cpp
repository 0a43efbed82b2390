#include "core/auth/auth_storage.h"

#include "core/auth/auth_json.h"
#include "core/json_parser.h"
#include "core/json_text.h"
#include "core/storage/credential_store.h"
#include "core/storage/preferences_store.h"

namespace {
const QString tokenKey = QStringLiteral("auth_token");
const QString sessionKey = QStringLiteral("auth_session");
const QString languageKey = QStringLiteral("language_code");
const QString themeKey = QStringLiteral("theme_mode");
}  // namespace

AuthStorage::AuthStorage(PreferencesStore& preferences, CredentialStore& credentials)
    : preferences_(preferences), credentials_(credentials) {}

QCoro::Task<std::optional<QString>> AuthStorage::readToken() { return credentials_.read(tokenKey); }

std::optional<AuthSession> AuthStorage::readSession() const {
    const auto stored = preferences_.getString(sessionKey);
    if (!stored || stored->isEmpty()) return std::nullopt;
    const std::optional<Json> json = JsonParser::parseObject(stored->toStdString());
    if (!json) throw JsonTypeError("the stored session is not a JSON object");
    return AuthSession::fromJson(*json);
}

QCoro::Task<void> AuthStorage::saveSession(AuthSession session) {
    // Both parts or neither: a token without its record (or the reverse) would sign in a
    // member the screen has just told that sign-in failed.
    const std::optional<QString> previousRecord = preferences_.getString(sessionKey);
    std::optional<QString> previousToken;
    try {
        previousToken = co_await credentials_.read(tokenKey);
    } catch (...) {
        previousToken.reset();  // unreadable: a failed save then leaves no token at all
    }
    co_await credentials_.write(tokenKey, session.token);
    std::exception_ptr failure;
    try {
        preferences_.setString(sessionKey, QString::fromStdString(JsonText::dump(session.toJson())));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    try {
        if (previousToken) co_await credentials_.write(tokenKey, *previousToken);
        else co_await credentials_.remove(tokenKey);
    } catch (...) {
    }
    try {
        if (previousRecord) preferences_.setString(sessionKey, *previousRecord);
        else preferences_.remove(sessionKey);
    } catch (...) {
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> AuthStorage::clearSession() {
    // Each item is removed even when the other store fails, so a sign-out never leaves
    // a usable token behind; the first failure is still reported.
    std::exception_ptr failure;
    try {
        co_await credentials_.remove(tokenKey);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        preferences_.remove(sessionKey);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

std::optional<QString> AuthStorage::readLanguageCode() const { return preferences_.getString(languageKey); }
void AuthStorage::saveLanguageCode(const QString& code) { preferences_.setString(languageKey, code); }
std::optional<QString> AuthStorage::readThemeMode() const { return preferences_.getString(themeKey); }
void AuthStorage::saveThemeMode(const QString& mode) { preferences_.setString(themeKey, mode); }
