/*
 * Reads and writes the account's activation, approval and getting-started state. Missing keys are
 * tolerated and leave a flag false, the type empty or the step unknown.
 */
#include "core/auth/auth_state_info.h"

#include "core/auth/auth_json.h"

AuthStateInfo AuthStateInfo::fromJson(const Json& json) {
    AuthStateInfo info;
    // The strict reader is used for these flags, so a 1 or "true" counts as false; toJson writes
    // real booleans, which therefore survive a round trip.
    info.activated = AuthJson::strictFlag(json, "activated");
    info.approved = AuthJson::strictFlag(json, "approved");
    info.started = AuthJson::strictFlag(json, "started");
    info.activationRequired = AuthJson::strictFlag(json, "activation_required");
    info.approvalRequired = AuthJson::strictFlag(json, "approval_required");
    info.gettingStartedRequired = AuthJson::strictFlag(json, "getting_started_required");
    info.activationType = AuthJson::text(json, "activation_type");
    // This is the step inside the state object; AuthSession reads its own "next_step" from the
    // outer object, and the two are not reconciled.
    info.nextStep = authNextStepFromValue(AuthJson::optionalText(json, "next_step"));
    return info;
}

Json AuthStateInfo::toJson() const {
    Json json = Json::object();
    json["activated"] = activated;
    json["approved"] = approved;
    json["started"] = started;
    json["activation_required"] = activationRequired;
    json["approval_required"] = approvalRequired;
    json["getting_started_required"] = gettingStartedRequired;
    json["activation_type"] = activationType.toStdString();
    json["next_step"] = authNextStepToValue(nextStep).toStdString();
    return json;
}
