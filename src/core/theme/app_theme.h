#pragma once

#include "core/config/app_color_settings.h"
#include "core/theme/app_theme_data.h"

// Builds the two themes from the site's colours; each makes them the current palette.
class AppTheme {
public:
    static AppThemeData light(const AppColorSettings& colors);
    static AppThemeData dark(const AppColorSettings& colors);
    // Each channel moved toward opaque black by the fraction.
    static QColor blendTowardBlack(const QColor& color, qreal fraction);
};
