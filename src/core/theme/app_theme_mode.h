#pragma once

#include <QString>

#include <optional>

enum class AppThemeMode { system, light, dark };

// Exactly "light", "dark" or "system"; anything else is none.
std::optional<AppThemeMode> appThemeModeFromValue(const std::optional<QString>& value);
QString appThemeModeName(AppThemeMode mode);
