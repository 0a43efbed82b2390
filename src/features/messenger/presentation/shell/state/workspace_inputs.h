#pragma once

#include "core/config/app_settings.h"
#include "core/theme/app_theme_mode.h"
#include "translations/app_locale.h"

// What the root hands the workspace and hands again, changed or not, on every rebuild.
struct WorkspaceInputs {
    AppThemeMode themeMode = AppThemeMode::system;
    AppLocale locale{};
    AppSettings settings{};

    bool operator==(const WorkspaceInputs&) const = default;
};
