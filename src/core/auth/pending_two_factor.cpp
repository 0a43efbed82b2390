/*
 * Reads a pending second step; missing keys become empty texts.
 */
#include "core/auth/pending_two_factor.h"

#include "core/auth/auth_json.h"

PendingTwoFactor PendingTwoFactor::fromJson(const Json& json) {
    return {AuthJson::text(json, "user_id"), AuthJson::text(json, "method")};
}
