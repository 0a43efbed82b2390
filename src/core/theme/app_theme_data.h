/*
 * Holds one theme's colours and pixel sizes as plain members, and offers them as a palette and a
 * style sheet through two const methods. A colour left unset is an invalid QColor, whereas the
 * flag and sizes have defaults.
 */
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// One complete theme (light or dark) as the widgets need it.
struct AppThemeData {
    bool dark = false;
    QColor primary, onPrimary, secondary, onSecondary, error, onError;
    QColor surface, onSurface, pageBackground, text, divider;
    QColor cardBackground, cardBorder;
    QColor inputFill, inputBorder, inputFocusBorder, hint;
    QColor outlinedLabel, outlinedBorder, textButtonLabel;
    QColor segmentedSelected, segmentedBackground, segmentedLabel, segmentedSelectedBorder, segmentedBorder;
    int cardRadius = 28;
    int buttonRadius = 18;
    int buttonMinHeight = 58;
    int inputRadius = 18;

    QPalette palette() const;
    QString styleSheet() const;
};
