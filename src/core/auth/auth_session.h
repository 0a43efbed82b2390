#pragma once

#include "core/auth/auth_next_step.h"
#include "core/auth/auth_state_info.h"
#include "core/auth/auth_user.h"
#include "core/json.h"

#include <QString>

struct AuthSession {
    QString token;
    AuthUser user;
    AuthStateInfo authState;
    AuthNextStep nextStep = AuthNextStep::unknown;

    // Needs objects under "user" and "auth_state" (JsonTypeError otherwise).
    static AuthSession fromJson(const Json& json);
    // The stored record: never the token, which lives in the credential store only.
    Json toJson() const;
    bool operator==(const AuthSession&) const = default;
};
