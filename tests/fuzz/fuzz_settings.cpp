// The remote app settings as the server sends them and as the preferences cache them.
#include "core/config/app_settings.h"
#include "core/config/app_settings_storage.h"
#include "core/storage/preferences_store.h"
#include "fuzz_input.h"

namespace {

class CachedText : public PreferencesStore {
public:
    QString text;
    std::optional<QString> getString(const QString&) const override { return text; }
    void setString(const QString&, const QString& value) override { text = value; }
    void remove(const QString&) override { text.clear(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The cached copy is read from whatever text the preferences hold.
    CachedText preferences;
    preferences.text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    AppSettingsStorage storage(preferences);
    if (const std::optional<AppSettings> cached = storage.read())
        storage.save(*cached);
    return fuzz::readObject(data, size, AppSettings::fromApiJson, AppSettings::fromStorageJson,
                            [](const Json& json) { return AppSettings::fromStorageJson(AppSettings::fromApiJson(json).toJson()); });
}
