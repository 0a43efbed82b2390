#pragma once

#include <QBrush>
#include <QColor>
#include <QList>

// The ink of the member's own bubbles, whose fill is the site's own colours: white where it
// reads, else a dark ink, and secondary texts (time, "Edited") only as faint as still reads.
// A gradient may admit no single ink over its whole run (the demo's teal: white fails at its
// light end, a dark ink at its dark end); the ink then follows the fill under each part of the
// text, which is known at painting since the gradient runs across the bubble.
class BubbleInk {
public:
    // One ink for the whole fill: the one that reads, else the better of the two.
    QColor text;
    QColor secondary;

    static constexpr double minimumContrast = 4.5;

    // For a fill running through `fills` (a gradient's stops): every text keeps at least the
    // minimum contrast against each of them when one of the two inks can.
    static BubbleInk forFill(const QList<QColor>& fills);
    // For a fill running evenly from `start` to `end` across the bubble.
    static BubbleInk forGradient(const QColor& start, const QColor& end);

    // The fill at `at` (0 at the start colour, 1 at the end).
    QColor fillAt(qreal at) const;
    // The ink of a text lying from `from` to `to` of the bubble's width: one colour where one
    // reads over that stretch, else one that changes where the fill calls for it, at one of the
    // text's word gaps (`gaps`, painter x) where both inks read there, else at one of the gaps
    // between its letters (`letterGaps`), so no letter is split.
    // `left` and `width` place the bubble in the painter's coordinates.
    QBrush textOver(qreal from, qreal to, qreal left, qreal width, const QList<qreal>& gaps = {},
                    const QList<qreal>& letterGaps = {}) const;
    QBrush secondaryOver(qreal from, qreal to, qreal left, qreal width, const QList<qreal>& gaps = {},
                         const QList<qreal>& letterGaps = {}) const;
    // One colour for a small mark (an icon) from `from` to `to`.
    QColor secondaryColorOver(qreal from, qreal to) const;

    // WCAG contrast ratio of two opaque colours.
    static double contrast(const QColor& a, const QColor& b);
    // `top` with its alpha laid over the opaque `bottom`.
    static QColor over(const QColor& top, const QColor& bottom);

    // A stretch of the fill with the inks that read on it.
    struct Band {
        qreal from = 0;
        qreal to = 1;
        QColor text;
        QColor secondary;
    };
    const QList<Band>& bands() const { return bands_; }
    // One ink serves the whole fill: every text takes `text` or `secondary` as it is.
    bool single() const { return bands_.size() <= 1; }
    // The fill this ink was worked out for.
    QColor start() const { return start_; }
    QColor end() const { return end_; }

private:
    QBrush brushOver(qreal from, qreal to, qreal left, qreal width, bool secondaryInk, const QList<qreal>& gaps,
                     const QList<qreal>& letterGaps) const;

    QColor start_;
    QColor end_;
    QList<Band> bands_;
};
