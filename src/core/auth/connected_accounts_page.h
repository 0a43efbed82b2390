/*
 * Groups the linked accounts with the switches that say whether switching and adding are allowed.
 */
#pragma once

#include "core/auth/connected_account.h"
#include "core/json.h"

#include <QList>

struct ConnectedAccountsPage {
    bool switchAccountsEnabled = false;
    bool canAddAccount = false;
    QList<ConnectedAccount> items;

    static ConnectedAccountsPage fromJson(const Json& json);
};
