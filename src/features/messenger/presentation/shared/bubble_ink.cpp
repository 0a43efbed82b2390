#include "features/messenger/presentation/shared/bubble_ink.h"

#include <algorithm>
#include <cmath>

namespace {

double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double worst(const QColor& ink, const QList<QColor>& fills) {
    double least = 21;
    for (const QColor& fill : fills) least = std::min(least, BubbleInk::contrast(BubbleInk::over(ink, fill), fill));
    return least;
}

// The faintest shade of `ink`, from the design's 0.72 up, that still reads on every fill.
QColor faintest(const QColor& ink, const QList<QColor>& fills) {
    for (int percent = 72; percent < 100; percent += 2) {
        QColor faded = ink;
        faded.setAlphaF(percent / 100.0f);
        if (worst(faded, fills) >= BubbleInk::minimumContrast) return faded;
    }
    return ink;
}

// `fill` made darker, its hue and saturation kept, until white reads on it with a little to
// spare for the rounding of the painted pixels.
QColor darkenedForWhite(const QColor& fill) {
    QColor out = fill.toHsl();
    for (int i = 0; i < 200 && BubbleInk::contrast(QColor(Qt::white), out) < BubbleInk::minimumContrast + 0.1; ++i)
        out.setHslF(out.hslHueF(), out.hslSaturationF(), out.lightnessF() * 0.98f);
    return out.toRgb();
}

}  // namespace

double BubbleInk::contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor BubbleInk::over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)), float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

BubbleInk BubbleInk::forFill(const QList<QColor>& fills) {
    const QColor white(Qt::white);
    const QColor dark(0xFF0B1220);
    const double whiteWorst = worst(white, fills);
    const QColor ink = whiteWorst >= minimumContrast || whiteWorst >= worst(dark, fills) ? white : dark;
    BubbleInk out;
    out.text = ink;
    out.secondary = faintest(ink, fills);
    if (!fills.isEmpty()) {
        out.start_ = out.givenStart_ = fills.first();
        out.end_ = out.givenEnd_ = fills.last();
    }
    return out;
}

BubbleInk BubbleInk::forGradient(const QColor& start, const QColor& end) {
    BubbleInk out = forFill({start, end});
    if (worst(out.text, {start, end}) >= minimumContrast) return out;
    // Darker ends are enough: between them the painted fill is never lighter than its lighter end.
    out.start_ = darkenedForWhite(start);
    out.end_ = darkenedForWhite(end);
    out.text = QColor(Qt::white);
    out.secondary = faintest(out.text, {out.start_, out.end_});
    return out;
}
