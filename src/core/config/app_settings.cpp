/*
 * Converts the application settings between the server's reply, the cached JSON and the struct.
 * Both readers go field by field through SettingsValueReader, so a missing or malformed value
 * costs that field alone. The two JSON forms differ in some names: the server's "appLogo" is
 * stored as "appLogoUrl", and its "debug" as both "showDebugBanner" and "isDebugMode". toJson
 * writes the names that fromStorageJson reads, so the two must change together.
 */
#include "core/config/app_settings.h"

#include "core/config/settings_value_reader.h"
#include "core/one_line_text.h"

using R = SettingsValueReader;

// desktopDeviceName is not taken from the reply and keeps the struct's default here.
AppSettings AppSettings::fromApiJson(const Json& settings) {
    const AppSettings defaults;
    AppSettings result;
    // A blank name counts as absent, so the default is chosen before OneLineText::bounded is
    // applied.
    result.appName = OneLineText::bounded(R::readString(R::find(settings, "appName"), defaults.appName));
    result.appLogoUrl = R::readString(R::find(settings, "appLogo"), QString());
    result.agoraAppId = R::readString(R::find(settings, "agoraAppId"), QString());
    // One server flag fills two fields, which can differ only in the stored form.
    result.showDebugBanner = R::readBool(R::find(settings, "debug"), false);
    result.isDebugMode = R::readBool(R::find(settings, "debug"), false);
    result.chatPollingEnabled = R::readBool(R::find(settings, "chatPollingEnabled"), true);
    result.chatPollingIntervalSeconds = R::readInt(R::find(settings, "chatPollingIntervalSeconds"), 3);
    result.colors = AppColorSettings::fromApiJson(settings);
    return result;
}

AppSettings AppSettings::fromStorageJson(const Json& stored) {
    const AppSettings defaults;
    AppSettings result;
    result.appName = OneLineText::bounded(R::readString(R::find(stored, "appName"), defaults.appName));
    result.desktopDeviceName = OneLineText::bounded(R::readString(R::find(stored, "desktopDeviceName"), defaults.desktopDeviceName));
    result.appLogoUrl = R::readString(R::find(stored, "appLogoUrl"), defaults.appLogoUrl);
    result.agoraAppId = R::readString(R::find(stored, "agoraAppId"), defaults.agoraAppId);
    result.showDebugBanner = R::readBool(R::find(stored, "showDebugBanner"), defaults.showDebugBanner);
    result.isDebugMode = R::readBool(R::find(stored, "isDebugMode"), defaults.isDebugMode);
    result.chatPollingEnabled = R::readBool(R::find(stored, "chatPollingEnabled"), defaults.chatPollingEnabled);
    result.chatPollingIntervalSeconds =
        R::readInt(R::find(stored, "chatPollingIntervalSeconds"), defaults.chatPollingIntervalSeconds);
    // readMap turns a missing or non-object value into an empty object, for which the default
    // palette comes back.
    result.colors = AppColorSettings::fromStorageJson(R::readMap(R::find(stored, "colors")));
    return result;
}

Json AppSettings::toJson() const {
    Json json = Json::object();
    json["appName"] = appName.toStdString();
    json["desktopDeviceName"] = desktopDeviceName.toStdString();
    json["appLogoUrl"] = appLogoUrl.toStdString();
    json["agoraAppId"] = agoraAppId.toStdString();
    json["showDebugBanner"] = showDebugBanner;
    json["isDebugMode"] = isDebugMode;
    json["chatPollingEnabled"] = chatPollingEnabled;
    json["chatPollingIntervalSeconds"] = chatPollingIntervalSeconds;
    json["colors"] = colors.toJson();
    return json;
}
