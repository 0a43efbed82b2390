#pragma once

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
};
