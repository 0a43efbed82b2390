/*
 * Builds a session from JSON and writes the record that is stored. Because toJson leaves the token
 * out, a session read back from that record has an empty token until the caller fills it in.
 */
#include "core/auth/auth_session.h"

#include "core/auth/auth_json.h"

AuthSession AuthSession::fromJson(const Json& json) {
    AuthSession session;
    session.token = AuthJson::text(json, "token");
    session.user = AuthUser::fromJson(AuthJson::requireObject(json, "user"));
    session.authState = AuthStateInfo::fromJson(AuthJson::requireObject(json, "auth_state"));
    session.nextStep = authNextStepFromValue(AuthJson::optionalText(json, "next_step"));
    return session;
}

Json AuthSession::toJson() const {
    Json json = Json::object();
    json["user"] = user.toJson();
    json["auth_state"] = authState.toJson();
    json["next_step"] = authNextStepToValue(nextStep).toStdString();
    return json;
}
