#pragma once

#include <QColor>
#include <QString>

// The look of a line edit that its container draws (a pill, a framed row): no background,
// border or padding of its own. The theme's padding would otherwise eat into a field held to
// its container's height and clip the text's descenders.
class BareFieldStyle {
public:
    QColor text;
    QColor selection;      // invalid: the palette's
    QColor disabledText;   // invalid: the same as `text`
    int pixelSize = 0;     // 0: the inherited size

    QString styleSheet() const;
};
