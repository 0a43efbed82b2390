#pragma once

#include "core/storage/preferences_store.h"

#include <QString>

#include <memory>

class QSettings;

// Preferences in an INI file under $XDG_CONFIG_HOME/velmor, so profiles and tests stay apart.
class SettingsPreferencesStore : public PreferencesStore {
public:
    // An empty path means the default location.
    explicit SettingsPreferencesStore(const QString& path = QString());
    ~SettingsPreferencesStore() override;

    static QString defaultPath();
    // Set when the file could not be parsed and was moved aside to start fresh.
    const QString& recoveredFrom() const { return recoveredFrom_; }

    std::optional<QString> getString(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

private:
    void sync();
    std::unique_ptr<QSettings> settings_;
    QString recoveredFrom_;
};
