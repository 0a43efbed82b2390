#pragma once

#include "core/auth/connected_accounts_page.h"

#include <QSet>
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
    // The accounts being switched to, and those being removed: one action's end never frees the
    // buttons another still needs held.
    QSet<QString> switchingAccountIds{};
    QSet<QString> removingAccountIds{};
    // The "Email or username" field as the state mirrors it.
    QString userName{};
};
