#pragma once

#include <QColor>

// Linear blending of colours for animated transitions.
class ColorMix {
public:
    // `from` at t = 0, `to` at t = 1, alpha included.
    static QColor between(const QColor& from, const QColor& to, qreal t);
};
