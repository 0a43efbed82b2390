/*
 * Fills a complete set of colour roles for the light or dark look, mixing the configured colours
 * with fixed neutrals. Building a theme also replaces the current palette in AppColors, so the
 * theme built last decides what that palette returns, even if the caller discards the result.
 */
#include "core/theme/app_theme.h"

#include "core/theme/app_colors.h"

// A channel of 100 at 0.36 becomes 64. Alpha moves toward 255 instead, so 200 becomes 220. The
// fraction is expected to lie between 0 and 1; beyond that, channels can leave the range QColor
// accepts.
QColor AppTheme::blendTowardBlack(const QColor& color, qreal fraction) {
    auto move = [fraction](int channel, int target) { return qRound(channel + (target - channel) * fraction); };
    return QColor(move(color.red(), 0), move(color.green(), 0), move(color.blue(), 0), move(color.alpha(), 255));
}

AppThemeData AppTheme::light(const AppColorSettings& colors) {
    AppColors::setCurrent(colors);
    AppThemeData t;
    t.dark = false;
    t.primary = colors.primary;
    t.onPrimary = Qt::white;
    t.secondary = colors.secondary;
    t.onSecondary = Qt::white;
    t.error = QColor::fromRgba(0xFFB42318);
    t.onError = Qt::white;
    t.surface = colors.white;
    t.onSurface = colors.textPrimary;
    t.pageBackground = colors.background;
    t.text = colors.textPrimary;
    t.divider = QColor::fromRgba(0xFFDDE3F0);
    t.cardBackground = QColor::fromRgba(0xFFFFFFFF);
    t.cardBorder = QColor::fromRgba(0xFFDDE3F0);
    t.inputFill = colors.white;
    t.inputBorder = QColor::fromRgba(0xFFDDE3F0);
    t.inputFocusBorder = colors.primary;
    t.hint = colors.textSecondary;
    t.outlinedLabel = colors.textPrimary;
    t.outlinedBorder = QColor::fromRgba(0xFFDDE3F0);
    t.textButtonLabel = colors.primary;
    t.segmentedSelected = QColor::fromRgba(0xFFF4F6FD);
    t.segmentedBackground = Qt::white;
    t.segmentedLabel = colors.textPrimary;
    t.segmentedSelectedBorder = colors.primary;
    t.segmentedBorder = QColor::fromRgba(0xFFDDE3F0);
    return t;
}

AppThemeData AppTheme::dark(const AppColorSettings& colors) {
    AppColors::setCurrent(colors);
    const QColor strong = QColor::fromRgba(0xFFF5F7FF);
    AppThemeData t;
    t.dark = true;
    t.primary = colors.primary;
    t.onPrimary = Qt::white;
    // The dark look takes the accent here, where the light one takes the configured secondary.
    t.secondary = colors.accent;
    t.onSecondary = Qt::white;
    t.error = QColor::fromRgba(0xFFF97066);
    // Black, unlike the light theme's white, because the dark look's error red is much paler.
    t.onError = Qt::black;
    t.surface = colors.surfaceDark;
    t.onSurface = strong;
    // Twice the fraction used for inputFill, so the page is darkest, inputs lie between, and cards
    // keep the plain surface colour.
    t.pageBackground = blendTowardBlack(colors.surfaceDark, 0.36);
    t.text = strong;
    t.divider = QColor::fromRgba(0xFF263247);
    t.cardBackground = colors.surfaceDark;
    t.cardBorder = QColor::fromRgba(0xFF263247);
    t.inputFill = blendTowardBlack(colors.surfaceDark, 0.18);
    t.inputBorder = QColor::fromRgba(0xFF263247);
    t.inputFocusBorder = colors.primary;
    t.hint = colors.textSecondary;
    t.outlinedLabel = strong;
    t.outlinedBorder = QColor::fromRgba(0xFF263247);
    t.textButtonLabel = colors.primary;
    t.segmentedSelected = QColor::fromRgba(0xFF121A28);
    t.segmentedBackground = QColor::fromRgba(0xFF0E1522);
    t.segmentedLabel = strong;
    t.segmentedSelectedBorder = colors.primary;
    t.segmentedBorder = QColor::fromRgba(0xFF263247);
    return t;
}
