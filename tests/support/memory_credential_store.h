/*
 * Keeps credentials in a map and answers through coroutine tasks, so code that awaits a credential
 * store can run in a test. Tests may fill or inspect the map and set the failure flags directly.
 */
#pragma once

#include "core/storage/credential_store.h"
#include "core/storage/storage_exception.h"

#include <QMap>

// A credential store in memory whose reads, writes and removals can be made to fail.
class MemoryCredentialStore : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        // Thrown inside a coroutine, this is held in the task and reaches the caller when it
        // awaits the result.
        if (failReads) throw StorageException(QStringLiteral("credential read failed"));
        auto it = values.find(key);
        co_return it == values.end() ? std::nullopt : std::optional<QString>(*it);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        if (failWrites) throw StorageException(QStringLiteral("credential write failed"));
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        if (failRemoves) throw StorageException(QStringLiteral("credential remove failed"));
        values.remove(key);
        co_return;
    }

    QMap<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
};
