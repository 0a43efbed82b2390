/*
 * Converts the user part of a session to and from JSON, bounding the name on reading.
 */
#include "core/auth/auth_user.h"

#include "core/auth/auth_json.h"
#include "core/one_line_text.h"

AuthUser AuthUser::fromJson(const Json& json) {
    // The values fill the members by position, so they must stay in the order AuthUser declares
    // them.
    return {AuthJson::text(json, "user_id"), OneLineText::bounded(AuthJson::text(json, "user_name")),
            AuthJson::optionalText(json, "user_email"), AuthJson::optionalText(json, "user_picture")};
}

Json AuthUser::toJson() const {
    Json json = Json::object();
    json["user_id"] = userId.toStdString();
    json["user_name"] = userName.toStdString();
    json["user_email"] = AuthJson::optionalToJson(userEmail);
    json["user_picture"] = AuthJson::optionalToJson(userPicture);
    return json;
}
