#pragma once

#include <QColor>

// The fixed neutral colours the screens use beside the site's palette, by look.
class AppNeutralColors {
public:
    static QColor strongText(bool dark);
    static QColor mutedText(bool dark);
    static QColor border(bool dark);
    static QColor raisedSurface(bool dark);
    static QColor panelCard(bool dark);
    static QColor online();
    // The theme's error colour.
    static QColor error(bool dark);
};
