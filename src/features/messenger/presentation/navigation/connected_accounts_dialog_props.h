#pragma once

#include "features/messenger/presentation/navigation/connected_accounts_fields.h"

// The accounts state's fields and the look. The dialog reports each edit of the password and
// clears its field itself.
struct ConnectedAccountsDialogProps : ConnectedAccountsFields {
    bool isDark = false;
};
