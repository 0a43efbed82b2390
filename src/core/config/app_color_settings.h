/*
 * Carries the palette as plain colour values with built-in defaults, so a default-constructed
 * object is usable as it is and doubles as the fallback for colours that a reply or the cache
 * lacks.
 */
#pragma once

#include "core/json.h"

#include <QColor>

// The eight palette colours the site's server chooses.
struct AppColorSettings {
    // The number is 0xAARRGGBB; the leading FF makes the colour opaque.
    QColor primary = QColor::fromRgba(0xFF6C63FF);
    QColor secondary = QColor::fromRgba(0xFF5446E8);
    QColor accent = QColor::fromRgba(0xFF8B7BFF);
    QColor white = QColor::fromRgba(0xFFFFFFFF);
    QColor background = QColor::fromRgba(0xFFF6F7FB);
    QColor surfaceDark = QColor::fromRgba(0xFF121A28);
    QColor textPrimary = QColor::fromRgba(0xFF12172A);
    QColor textSecondary = QColor::fromRgba(0xFF667085);

    static AppColorSettings fromApiJson(const Json& settings);
    static AppColorSettings fromStorageJson(const Json& colors);
    Json toJson() const;
    static QString colorToHex(const QColor& color);
    bool operator==(const AppColorSettings&) const = default;
};
