/*
 * Blends each RGB channel and alpha separately; t is not clamped, so callers keep it within 0 to
 * 1.
 */
#include "core/theme/color_mix.h"

QColor ColorMix::between(const QColor& from, const QColor& to, qreal t) {
    auto lerp = [t](qreal a, qreal b) { return a + (b - a) * t; };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()), lerp(from.blueF(), to.blueF()),
                            lerp(from.alphaF(), to.alphaF()));
}
