#pragma once

#include "core/config/app_settings.h"

#include <optional>

class PreferencesStore;

// The last fetched settings, so the next start shows the right name and colours at once.
class AppSettingsStorage {
public:
    explicit AppSettingsStorage(PreferencesStore& preferences);
    // None when nothing usable is cached (a value that is not a JSON object counts as none).
    std::optional<AppSettings> read() const;
    void save(const AppSettings& settings);

private:
    PreferencesStore& preferences_;
};
