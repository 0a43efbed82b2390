/*
 * Reads, writes and deletes secrets through one-shot QtKeychain jobs, suspending the calling
 * coroutine until the job finishes. The three operations share one path: build a job for the
 * service, set its key, pass it to run, then judge the error it comes back with.
 */
#include "core/storage/keychain_credential_store.h"

#include "core/storage/storage_exception.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

template <typename JobType>
QCoro::Task<std::unique_ptr<JobType>> run(std::unique_ptr<JobType> job) {
    // A job deletes itself after finishing by default, but here the unique_ptr owns it and the
    // caller still reads its error and text.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    co_return job;
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key) {
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service_);
    job->setKey(key);
    job = co_await run(std::move(job));
    // Comes before the general check, which would otherwise throw for a key that was merely never
    // stored.
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job->error() != QKeychain::NoError) {
        throw StorageException(QStringLiteral("Unable to read from the credential store: ") + job->errorString());
    }
    co_return job->textData();
}

QCoro::Task<void> KeychainCredentialStore::write(QString key, QString value) {
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service_);
    job->setKey(key);
    job->setTextData(value);
    job = co_await run(std::move(job));
    if (job->error() != QKeychain::NoError) {
        throw StorageException(QStringLiteral("Unable to write to the credential store: ") + job->errorString());
    }
}

QCoro::Task<void> KeychainCredentialStore::remove(QString key) {
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(service_);
    job->setKey(key);
    job = co_await run(std::move(job));
    // Removing an absent key counts as success, so remove can be repeated.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throw StorageException(QStringLiteral("Unable to remove from the credential store: ") + job->errorString());
    }
}
