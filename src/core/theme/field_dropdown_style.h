#pragma once

#include <QColor>
#include <QString>

class QComboBox;

// A drop-down list drawn as the text fields around it: the same height, border, corner and
// colours, and a popup list of the same look that opens below the field rather than over it.
class FieldDropdownStyle {
public:
    QColor text;
    QColor mutedText;
    QColor surface;
    QColor border;
    QColor accent;
    bool dark = false;
    int height = 44;
    int radius = 12;
    int startPadding = 14;

    // Styles `box` and its popup, and keeps them so through direction changes.
    void apply(QComboBox* box) const;
    // The sheet for a box laid out in `direction` (the arrow's room sits at the end).
    QString styleSheet(Qt::LayoutDirection direction) const;
};
