#pragma once

#include <QColor>
#include <QList>

// The ink of the member's own bubbles, whose fill is the site's own colours: one ink for the
// whole bubble, so no word is ever drawn in two. White where it reads over the whole fill, else
// the dark ink where that does; where neither does (a gradient light at one end and dark at the
// other, as the demo's teal), the fill is darkened, its hue kept, until white reads on all of it.
// Secondary texts (time, "Edited") are only as faint as still reads.
class BubbleInk {
public:
    QColor text;
    QColor secondary;

    static constexpr double minimumContrast = 4.5;

    // For a fill running through `fills` (a gradient's stops), which it keeps: the ink that reads
    // on each of them when one of the two can, else the better of the two.
    static BubbleInk forFill(const QList<QColor>& fills);
    // For a fill running evenly from `start` to `end` across the bubble.
    static BubbleInk forGradient(const QColor& start, const QColor& end);

    // The fill to paint under this ink: the given colours, or darker ones where the ink needs it.
    QColor start() const { return start_; }
    QColor end() const { return end_; }
    // Whether this ink was worked out for the fill from `start` to `end`.
    bool madeFor(const QColor& start, const QColor& end) const { return givenStart_ == start && givenEnd_ == end; }

    // WCAG contrast ratio of two opaque colours.
    static double contrast(const QColor& a, const QColor& b);
    // `top` with its alpha laid over the opaque `bottom`.
    static QColor over(const QColor& top, const QColor& bottom);

private:
    QColor start_;
    QColor end_;
    QColor givenStart_;
    QColor givenEnd_;
};
