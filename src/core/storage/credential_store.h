#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The operating system's secure store for secrets. Failures throw StorageException.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};
