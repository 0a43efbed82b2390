/*
 * Describes one linked account and what may be done with it. The permission flags default to
 * false, so an action the JSON does not mention stays unavailable.
 */
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

struct ConnectedAccount {
    QString userId;
    QString userName;
    QString displayName;
    QString picture;
    bool isCurrent = false;
    bool isMaster = false;
    bool switchable = false;
    bool removable = false;
    bool revokeAvailable = false;
    std::optional<QString> userEmail;

    static ConnectedAccount fromJson(const Json& json);
    // The name shown for the account.
    QString title() const;
    bool operator==(const ConnectedAccount&) const = default;
};
