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

namespace {

constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The preferences hold the session record: other users of the machine may not read them.
// An empty file made first with owner-only rights keeps them, since QSettings replaces the
// file by one with the rights of the old.
// The folder is tightened when it is ours: the default one, or one made here.
void makePrivate(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    const bool ours = !QFileInfo::exists(folder) || folder == QFileInfo(SettingsPreferencesStore::defaultPath()).absolutePath();
    QDir().mkpath(folder);
    if (ours) QFile::setPermissions(folder, ownerOnlyFolder);
    if (!QFileInfo::exists(file)) {
        QFile created(file);
        if (created.open(QIODevice::WriteOnly)) created.close();
    }
    QFile::setPermissions(file, ownerOnlyFile);
}

}  // namespace

SettingsPreferencesStore::SettingsPreferencesStore(const QString& path) {
    const QString file = path.isEmpty() ? defaultPath() : path;
    makePrivate(file);
    settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    if (settings_->status() == QSettings::FormatError) {
        // Keep the unreadable file for the user instead of overwriting it, and start empty.
        settings_.reset();
        recoveredFrom_ = file + QStringLiteral(".unreadable-") +
                         QString::number(QDateTime::currentSecsSinceEpoch());
        QFile::rename(file, recoveredFrom_);
        makePrivate(file);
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
    QFile::setPermissions(settings_->fileName(), ownerOnlyFile);
    if (settings_->status() != QSettings::NoError) {
        throw StorageException(QStringLiteral("Unable to write the preferences file ") + settings_->fileName());
    }
}
