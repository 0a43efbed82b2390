#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

// Draws the application's own line icons (24 × 24 designs scaled to any size). Rendered
// pixmaps are cached by glyph, size, colour and pixel ratio.
class AppIcon {
public:
    // Directional glyphs (arrows, sign-in) are mirrored when `mirrored` is set, for
    // right-to-left layouts.
    static QPixmap pixmap(AppIconGlyph glyph, int size, const QColor& color, qreal devicePixelRatio = 1.0,
                          bool mirrored = false);
    static QIcon icon(AppIconGlyph glyph, int size, const QColor& color, bool mirrored = false);
    // Centres the icon in `box` at the box's smaller side.
    static void paint(QPainter& painter, const QRectF& box, AppIconGlyph glyph, const QColor& color,
                      bool mirrored = false);
    static bool isDirectional(AppIconGlyph glyph);
};
