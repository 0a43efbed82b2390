#pragma once

#include "core/auth/connected_accounts_page.h"

#include <QString>

#include <optional>

// What the connected-accounts dialog shows: the accounts state owns these values and the
// dialog is fed them. The password is not among them: it never leaves the state's own field.
struct ConnectedAccountsFields {
    // The last list received; none before the first answer and after a failed load.
    std::optional<ConnectedAccountsPage> page{};
    std::optional<QString> error{};
    bool loading = true;
    bool adding = false;
    bool revoking = false;
    bool passwordHidden = true;
    // The account being switched to or removed.
    std::optional<QString> busyAccountId{};
    // The "Email or username" field as the state mirrors it.
    QString userName{};
};
