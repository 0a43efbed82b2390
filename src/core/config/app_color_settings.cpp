/*
 * Reads and writes the palette through one table that ties each colour field to its key names.
 * Server settings are searched first in the nested "colors" object and then under a flat key; the
 * stored form uses just the short names that toJson writes. A missing or unreadable colour takes
 * its own default and leaves the others alone.
 */
#include "core/config/app_color_settings.h"

#include "core/config/settings_value_reader.h"

namespace {

// The pointer to member lets the same loops serve each field; a colour absent from the table would
// be neither read nor saved.
struct ColorKey {
    QColor AppColorSettings::*field;
    const char* nested;
    const char* flat;
};

const ColorKey colorKeys[] = {
    {&AppColorSettings::primary, "primary", "colorPrimary"},
    {&AppColorSettings::secondary, "secondary", "colorSecondary"},
    {&AppColorSettings::accent, "accent", "colorAccent"},
    {&AppColorSettings::white, "white", "colorWhite"},
    {&AppColorSettings::background, "background", "colorBackground"},
    {&AppColorSettings::surfaceDark, "surfaceDark", "colorSurfaceDark"},
    {&AppColorSettings::textPrimary, "textPrimary", "colorTextPrimary"},
    {&AppColorSettings::textSecondary, "textSecondary", "colorTextSecondary"},
};

}  // namespace

AppColorSettings AppColorSettings::fromApiJson(const Json& settings) {
    const Json nested = SettingsValueReader::readMap(SettingsValueReader::find(settings, "colors"));
    AppColorSettings colors;
    const AppColorSettings defaults;
    for (const ColorKey& key : colorKeys) {
        const Json* value = SettingsValueReader::find(nested, key.nested);
        // Reached when the nested key is missing or null. A nested colour that is present but
        // malformed yields the default, not the flat key's value.
        if (!value) value = SettingsValueReader::find(settings, key.flat);
        colors.*key.field = SettingsValueReader::readColor(value, defaults.*key.field);
    }
    return colors;
}

AppColorSettings AppColorSettings::fromStorageJson(const Json& stored) {
    AppColorSettings colors;
    if (!stored.is_object() || stored.empty()) return colors;
    const AppColorSettings defaults;
    for (const ColorKey& key : colorKeys) {
        colors.*key.field = SettingsValueReader::readColor(SettingsValueReader::find(stored, key.nested), defaults.*key.field);
    }
    return colors;
}

Json AppColorSettings::toJson() const {
    Json json = Json::object();
    for (const ColorKey& key : colorKeys) json[key.nested] = colorToHex(this->*key.field).toStdString();
    return json;
}

QString AppColorSettings::colorToHex(const QColor& color) {
    // Alpha is masked off and the rest padded to six digits, so 0xFF00000A becomes "#00000A".
    return QStringLiteral("#") + QStringLiteral("%1").arg(color.rgba() & 0x00FFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}
