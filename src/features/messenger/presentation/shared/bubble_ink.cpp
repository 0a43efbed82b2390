#include "features/messenger/presentation/shared/bubble_ink.h"

#include <QLinearGradient>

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

const QList<QColor>& inks() {
    // White first, then the dark text, then black, which reads where the dark text does not.
    static const QList<QColor> candidates{QColor(Qt::white), QColor(0xFF0B1220), QColor(Qt::black)};
    return candidates;
}

constexpr int steps = 64;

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
        out.start_ = fills.first();
        out.end_ = fills.last();
    }
    out.bands_ = {Band{0, 1, out.text, out.secondary}};
    return out;
}

BubbleInk BubbleInk::forGradient(const QColor& start, const QColor& end) {
    BubbleInk out = forFill({start, end});
    out.start_ = start;
    out.end_ = end;
    if (worst(out.text, {start, end}) >= minimumContrast) return out;
    // No one ink: each stretch takes the ink that reads on it, keeping the one before while it
    // still does, so the text changes colour as seldom as it can.
    out.bands_.clear();
    for (int i = 0; i < steps; ++i) {
        const qreal from = qreal(i) / steps;
        const qreal to = qreal(i + 1) / steps;
        const QList<QColor> fills{out.fillAt(from), out.fillAt((from + to) / 2), out.fillAt(to)};
        QColor ink;
        if (!out.bands_.isEmpty() && worst(out.bands_.last().text, fills) >= minimumContrast) ink = out.bands_.last().text;
        for (const QColor& candidate : inks())
            if (!ink.isValid() && worst(candidate, fills) >= minimumContrast) ink = candidate;
        if (!ink.isValid())
            ink = *std::max_element(inks().begin(), inks().end(),
                                    [&](const QColor& a, const QColor& b) { return worst(a, fills) < worst(b, fills); });
        // Secondary texts take the full ink too: the ink then changes in one place only, and
        // that place can move to a gap between words.
        if (!out.bands_.isEmpty() && out.bands_.last().text == ink) {
            out.bands_.last().to = to;
        } else {
            out.bands_.append(Band{from, to, ink, ink});
        }
    }
    // One stretch after all: its ink is the bubble's.
    if (out.bands_.size() == 1) {
        out.text = out.bands_.first().text;
        out.secondary = out.bands_.first().secondary;
    }
    return out;
}

QColor BubbleInk::fillAt(qreal at) const {
    const qreal t = std::clamp(at, 0.0, 1.0);
    // As the painter interpolates a gradient: straight between the two colours' components.
    return QColor::fromRgbF(float(start_.redF() + (end_.redF() - start_.redF()) * t),
                            float(start_.greenF() + (end_.greenF() - start_.greenF()) * t),
                            float(start_.blueF() + (end_.blueF() - start_.blueF()) * t));
}

QBrush BubbleInk::brushOver(qreal from, qreal to, qreal left, qreal width, bool secondaryInk, const QList<qreal>& gaps,
                            const QList<qreal>& letterGaps) const {
    const auto inkOf = [secondaryInk](const Band& band) { return secondaryInk ? band.secondary : band.text; };
    // One ink for the whole fill (the usual palettes): nothing to work out.
    if (single()) return QBrush(bands_.isEmpty() ? (secondaryInk ? secondary : text) : inkOf(bands_.first()));
    from = std::clamp(std::min(from, to), 0.0, 1.0);
    to = std::clamp(std::max(from, to), 0.0, 1.0);
    // One colour where one reads over the whole stretch.
    QList<QColor> fills;
    for (int i = 0; i <= 8; ++i) fills << fillAt(from + (to - from) * i / 8);
    for (const Band& band : bands_)
        if (worst(inkOf(band), fills) >= minimumContrast) return QBrush(inkOf(band));
    const qreal w = std::max<qreal>(width, 1);
    const auto reads = [&](const QColor& ink, qreal a, qreal b) {
        QList<QColor> stretch;
        for (int i = 0; i <= 8; ++i) stretch << fillAt(a + (b - a) * i / 8);
        return worst(ink, stretch) >= minimumContrast;
    };
    // The stretches of one ink of this kind, each change of it moved to the nearest word gap
    // where the inks on both sides still read, else to the nearest gap between two letters.
    QList<Band> shown;
    for (const Band& band : bands_) {
        if (!shown.isEmpty() && inkOf(shown.last()) == inkOf(band)) shown.last().to = band.to;
        else shown.append(band);
    }
    for (int i = 1; i < shown.size(); ++i) {
        const qreal seam = shown[i].from;
        qreal best = seam;
        qreal nearest = 2;
        for (const QList<qreal>* candidates : {&gaps, &letterGaps}) {
            for (qreal x : *candidates) {
                const qreal at = (x - left) / w;
                if (at <= shown[i - 1].from || at >= shown[i].to || qAbs(at - seam) >= nearest) continue;
                if (at < seam ? reads(inkOf(shown[i]), at, seam) : reads(inkOf(shown[i - 1]), seam, at)) {
                    best = at;
                    nearest = qAbs(at - seam);
                }
            }
            if (nearest < 2) break;
        }
        shown[i - 1].to = best;
        shown[i].from = best;
    }
    QLinearGradient gradient(left, 0, left + w, 0);
    constexpr qreal seam = 1e-4;
    for (const Band& band : shown) {
        gradient.setColorAt(band.from, inkOf(band));
        gradient.setColorAt(std::max(band.from, band.to - seam), inkOf(band));
    }
    return QBrush(gradient);
}

QBrush BubbleInk::textOver(qreal from, qreal to, qreal left, qreal width, const QList<qreal>& gaps,
                           const QList<qreal>& letterGaps) const {
    return brushOver(from, to, left, width, false, gaps, letterGaps);
}

QBrush BubbleInk::secondaryOver(qreal from, qreal to, qreal left, qreal width, const QList<qreal>& gaps,
                                const QList<qreal>& letterGaps) const {
    return brushOver(from, to, left, width, true, gaps, letterGaps);
}

QColor BubbleInk::secondaryColorOver(qreal from, qreal to) const {
    if (single()) return bands_.isEmpty() ? secondary : bands_.first().secondary;
    const QBrush brush = brushOver(from, to, 0, 1, true, {}, {});
    if (brush.style() == Qt::SolidPattern) return brush.color();
    // Too wide a mark to take one colour everywhere: the ink under its middle.
    const qreal middle = (from + to) / 2;
    for (const Band& band : bands_)
        if (middle >= band.from && middle <= band.to) return band.secondary;
    return secondary;
}
