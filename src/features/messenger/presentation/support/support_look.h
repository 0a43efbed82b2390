#pragma once

#include <QColor>
#include <QString>

#include "core/theme/field_dropdown_style.h"

// The support centre's colours for the light or dark look, with the palette's accent.
struct SupportLook {
    bool dark = false;
    QColor accent;
    QColor strongText;
    QColor mutedText;
    QColor border;
    QColor panel;    // the boxes' background
    QColor surface;  // fields, cards and neutral bubbles
    QColor error;

    static SupportLook forDark(bool dark);
    // The accent at the given opacity.
    QColor accentAt(qreal opacity) const;
    static QString rgba(const QColor& color);
    // The panel's style sheet: boxes, fields, chips, buttons, scroll bars.
    QString styleSheet() const;
    // Drop-down lists drawn as the panel's fields.
    FieldDropdownStyle dropdownStyle() const;
};
