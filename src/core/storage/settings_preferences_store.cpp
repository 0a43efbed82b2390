#include "core/storage/settings_preferences_store.h"

#include "core/storage/storage_exception.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString SettingsPreferencesStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmor/preferences.conf");
}

SettingsPreferencesStore::SettingsPreferencesStore(const QString& path) {
    const QString file = path.isEmpty() ? defaultPath() : path;
    QDir().mkpath(QFileInfo(file).absolutePath());
    settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    if (settings_->status() == QSettings::FormatError) {
        // Keep the unreadable file for the user instead of overwriting it, and start empty.
        settings_.reset();
        recoveredFrom_ = file + QStringLiteral(".unreadable-") +
                         QString::number(QDateTime::currentSecsSinceEpoch());
        QFile::rename(file, recoveredFrom_);
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
}

SettingsPreferencesStore::~SettingsPreferencesStore() = default;

std::optional<QString> SettingsPreferencesStore::getString(const QString& key) const {
    const QVariant value = settings_->value(key);
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

void SettingsPreferencesStore::setString(const QString& key, const QString& value) {
    settings_->setValue(key, value);
    sync();
}

void SettingsPreferencesStore::remove(const QString& key) {
    settings_->remove(key);
    sync();
}

void SettingsPreferencesStore::sync() {
    settings_->sync();
    if (settings_->status() != QSettings::NoError) {
        throw StorageException(QStringLiteral("Unable to write the preferences file ") + settings_->fileName());
    }
}
