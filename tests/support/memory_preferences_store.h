/*
 * Answers preference reads and writes at once from a map that tests can fill or inspect directly;
 * a failure is thrown straight to the caller.
 */
#pragma once

#include "core/storage/preferences_store.h"
#include "core/storage/storage_exception.h"

#include <QMap>

// Preferences in memory, with switchable write failures.
class MemoryPreferencesStore : public PreferencesStore {
public:
    std::optional<QString> getString(const QString& key) const override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return *it;
    }
    void setString(const QString& key, const QString& value) override {
        if (failWrites) throw StorageException(QStringLiteral("preferences write failed"));
        values.insert(key, value);
    }
    void remove(const QString& key) override {
        // Removal shares the write switch. The throw comes before the map is touched, so the old
        // value stays.
        if (failWrites) throw StorageException(QStringLiteral("preferences write failed"));
        values.remove(key);
    }

    QMap<QString, QString> values;
    bool failWrites = false;
};
