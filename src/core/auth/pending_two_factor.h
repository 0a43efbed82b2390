/*
 * Holds the user and method of an unfinished two-factor sign-in.
 */
#pragma once

#include "core/json.h"

#include <QString>

struct PendingTwoFactor {
    QString userId;
    QString method;

    static PendingTwoFactor fromJson(const Json& json);
    bool operator==(const PendingTwoFactor&) const = default;
};
