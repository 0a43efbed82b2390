#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QColor>
#include <QString>

// How the panel names and colours a ticket status, in the display language.
class SupportStatusText {
public:
    // Known values by their translation; an empty value is "all" (or the fallback label);
    // any other value shows the fallback label, else the value itself.
    static QString label(const QString& status, const QString& fallbackLabel);
    // Green solved, slate closed, amber pending, blue in progress, the accent for the rest.
    static QColor color(const QString& status, bool dark);
    // The small icon the status pill leads with: a tick for solved, a lock for closed, a
    // warning for pending, the refresh arrows for in progress, the information mark for the rest.
    static AppIconGlyph glyph(const QString& status);
};
