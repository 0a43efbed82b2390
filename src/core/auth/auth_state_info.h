/*
 * Holds the progress flags of an account and its next step. The defaults match what fromJson gives
 * for an empty object: flags false, an empty type and an unknown step.
 */
#pragma once

#include "core/auth/auth_next_step.h"
#include "core/json.h"

#include <QString>

struct AuthStateInfo {
    bool activated = false;
    bool approved = false;
    bool started = false;
    bool activationRequired = false;
    bool approvalRequired = false;
    bool gettingStartedRequired = false;
    QString activationType;
    AuthNextStep nextStep = AuthNextStep::unknown;

    static AuthStateInfo fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const AuthStateInfo&) const = default;
};
