/*
 * Groups the settings as a value type whose member initialisers serve as fallbacks when the cache
 * is read, and whose defaulted comparison takes in the palette too.
 */
#pragma once

#include "core/config/app_color_settings.h"
#include "core/json.h"

#include <QString>

// The application settings the site's server decides.
struct AppSettings {
    QString appName = QStringLiteral("Velmor Chat");
    QString desktopDeviceName = QStringLiteral("Velmor Messenger Desktop");
    QString appLogoUrl;
    QString agoraAppId;
    bool showDebugBanner = false;
    bool isDebugMode = false;
    bool chatPollingEnabled = true;
    // 64 bits wide to match what readInt returns.
    qint64 chatPollingIntervalSeconds = 3;
    AppColorSettings colors;

    static AppSettings fromApiJson(const Json& settings);
    static AppSettings fromStorageJson(const Json& stored);
    Json toJson() const;
    bool operator==(const AppSettings&) const = default;
};
