#pragma once

#include <QColor>
#include <QList>

// The ink of the member's own bubbles, whose fill is the site's own colours: white where it
// reads, else a dark ink, and secondary texts (time, "Edited") only as faint as still reads.
class BubbleInk {
public:
    QColor text;
    QColor secondary;

    static constexpr double minimumContrast = 4.5;

    // For a fill running through `fills` (a gradient's stops): every text keeps at least the
    // minimum contrast against each of them when one of the two inks can.
    static BubbleInk forFill(const QList<QColor>& fills);
    // WCAG contrast ratio of two opaque colours.
    static double contrast(const QColor& a, const QColor& b);
    // `top` with its alpha laid over the opaque `bottom`.
    static QColor over(const QColor& top, const QColor& bottom);
};
