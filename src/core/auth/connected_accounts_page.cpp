/*
 * Reads the list of linked accounts and its two permissions. A missing or malformed list gives an
 * empty page instead of an error.
 */
#include "core/auth/connected_accounts_page.h"

#include "core/auth/auth_json.h"

ConnectedAccountsPage ConnectedAccountsPage::fromJson(const Json& json) {
    ConnectedAccountsPage page;
    page.switchAccountsEnabled = AuthJson::lenientFlag(json, "switch_accounts_enabled");
    page.canAddAccount = AuthJson::lenientFlag(json, "can_add_account");
    if (json.is_object()) {
        auto items = json.find("items");
        if (items != json.end() && items->is_array()) {
            for (const Json& element : *items) {
                // An element that is not an object is skipped, so one bad entry does not cost the
                // rest.
                if (element.is_object()) page.items.append(ConnectedAccount::fromJson(element));
            }
        }
    }
    return page;
}
