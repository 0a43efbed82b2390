/*
 * Converts a theme mode from and to its text, the two functions being inverses for the three
 * names. The match is case-sensitive, so "Dark" gives none.
 */
#include "core/theme/app_theme_mode.h"

std::optional<AppThemeMode> appThemeModeFromValue(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    if (*value == QLatin1String("light")) return AppThemeMode::light;
    if (*value == QLatin1String("dark")) return AppThemeMode::dark;
    if (*value == QLatin1String("system")) return AppThemeMode::system;
    return std::nullopt;
}

QString appThemeModeName(AppThemeMode mode) {
    switch (mode) {
    case AppThemeMode::light: return QStringLiteral("light");
    case AppThemeMode::dark: return QStringLiteral("dark");
    // Leaves the switch so that the last return also covers values outside the enum.
    case AppThemeMode::system: break;
    }
    return QStringLiteral("system");
}
