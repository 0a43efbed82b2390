/*
 * Reads one linked account from JSON and chooses the name to show for it. Flags are read
 * leniently, so 1 and "yes" count as true.
 */
#include "core/auth/connected_account.h"

#include "core/auth/auth_json.h"
#include "core/one_line_text.h"

ConnectedAccount ConnectedAccount::fromJson(const Json& json) {
    ConnectedAccount account;
    account.userId = AuthJson::text(json, "user_id");
    account.userName = OneLineText::bounded(AuthJson::text(json, "user_name"));
    const QString display = OneLineText::bounded(AuthJson::text(json, "display_name"));
    if (!display.trimmed().isEmpty()) {
        account.displayName = display;
    } else {
        // Trimming removes the joining space when one part is missing: "Ann" and an empty last
        // name give "Ann", and two empty parts give an empty name.
        account.displayName =
            (OneLineText::bounded(AuthJson::text(json, "user_firstname")) + QLatin1Char(' ') +
             OneLineText::bounded(AuthJson::text(json, "user_lastname")))
                .trimmed();
    }
    // The "picture" key is used only when "user_picture" is missing or null; an empty
    // "user_picture" is kept.
    account.picture = AuthJson::optionalText(json, "user_picture").value_or(AuthJson::text(json, "picture"));
    account.isCurrent = AuthJson::lenientFlag(json, "is_current");
    account.isMaster = AuthJson::lenientFlag(json, "is_master");
    account.switchable = AuthJson::lenientFlag(json, "switchable");
    account.removable = AuthJson::lenientFlag(json, "removable");
    account.revokeAvailable = AuthJson::lenientFlag(json, "revoke_available");
    account.userEmail = AuthJson::optionalText(json, "user_email");
    return account;
}

// Tries the display name, then the user name, then a fixed text, so the result is never blank.
QString ConnectedAccount::title() const {
    const QString trimmed = displayName.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
    if (!userName.trimmed().isEmpty()) return userName;
    return QStringLiteral("Unknown user");
}
