/*
 * Keeps the settings as one JSON string under a fixed preferences key, written whole by save and
 * rebuilt by read.
 */
#include "core/config/app_settings_storage.h"

#include "core/json_parser.h"
#include "core/json_text.h"
#include "core/storage/preferences_store.h"

namespace {
const QString key = QStringLiteral("app_settings");
}

// Stores a reference, so the preferences store must outlive this object.
AppSettingsStorage::AppSettingsStorage(PreferencesStore& preferences) : preferences_(preferences) {}

std::optional<AppSettings> AppSettingsStorage::read() const {
    const auto stored = preferences_.getString(key);
    if (!stored || stored->isEmpty()) return std::nullopt;
    const std::optional<Json> json = JsonParser::parseObject(stored->toStdString());
    if (!json) return std::nullopt;
    // The object may lack fields; each one missing gets its default.
    return AppSettings::fromStorageJson(*json);
}

void AppSettingsStorage::save(const AppSettings& settings) {
    preferences_.setString(key, QString::fromStdString(JsonText::dump(settings.toJson())));
}
