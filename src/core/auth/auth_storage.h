#pragma once

#include "core/auth/auth_session.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class PreferencesStore;
class CredentialStore;

// Keeps the session between runs (token in the credential store, record in the preferences)
// and the two choices the root saves.
class AuthStorage {
public:
    AuthStorage(PreferencesStore& preferences, CredentialStore& credentials);

    QCoro::Task<std::optional<QString>> readToken();
    // None when nothing is stored; a record that is not a readable session throws.
    std::optional<AuthSession> readSession() const;
    QCoro::Task<void> saveSession(AuthSession session);
    QCoro::Task<void> clearSession();

    std::optional<QString> readLanguageCode() const;
    void saveLanguageCode(const QString& code);
    std::optional<QString> readThemeMode() const;
    void saveThemeMode(const QString& mode);

private:
    PreferencesStore& preferences_;
    CredentialStore& credentials_;
};
