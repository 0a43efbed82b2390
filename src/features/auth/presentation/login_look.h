#pragma once

#include <QColor>

// The colours of the sign-in page for the light or dark look, with the current palette's
// primary colour.
struct LoginLook {
    bool dark = false;
    QColor primary;
    QColor strongText;
    QColor mutedText;
    QColor border;
    QColor raisedSurface;
    QColor cardSurface;
    QColor inputFill;
    QColor error;

    static LoginLook forDark(bool dark);
    // The primary colour at the given opacity.
    QColor primaryAt(qreal opacity) const;
};
