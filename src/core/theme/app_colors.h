#pragma once

#include "core/config/app_color_settings.h"

#include <QColor>
#include <QLinearGradient>

// The process-wide current palette; replaced whenever a theme is built.
class AppColors {
public:
    static QColor brandPrimary();
    static QColor messengerPurple();
    static QColor brandSecondary();
    static QColor brandAccent();
    // Left to right over the given width: secondary, primary, accent.
    static QLinearGradient brandGradient(qreal width = 1.0);
    static QLinearGradient messengerBubbleGradientFor(bool isDark, qreal width = 1.0);
    static QColor messengerAccentFor(bool isDark);

    static const AppColorSettings& current();
    static void setCurrent(const AppColorSettings& colors);
};
