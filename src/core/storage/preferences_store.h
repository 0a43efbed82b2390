#pragma once

#include <QString>

#include <optional>

// A key-value store of strings for the user's choices. Writers throw StorageException.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual std::optional<QString> getString(const QString& key) const = 0;
    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};
