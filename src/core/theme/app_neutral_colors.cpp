/*
 * Chooses between fixed opaque colours, written as 0xAARRGGBB, with the dark look's value first.
 */
#include "core/theme/app_neutral_colors.h"

QColor AppNeutralColors::strongText(bool dark) { return QColor::fromRgba(dark ? 0xFFF5F7FF : 0xFF12172A); }
QColor AppNeutralColors::mutedText(bool dark) { return QColor::fromRgba(dark ? 0xFF9AA7BA : 0xFF66758B); }
QColor AppNeutralColors::border(bool dark) { return QColor::fromRgba(dark ? 0xFF223047 : 0xFFD7DFEC); }
QColor AppNeutralColors::raisedSurface(bool dark) { return QColor::fromRgba(dark ? 0xFF111B2B : 0xFFF5F7FC); }
QColor AppNeutralColors::panelCard(bool dark) { return QColor::fromRgba(dark ? 0xFF0B1422 : 0xFFFFFFFF); }
QColor AppNeutralColors::online() { return QColor::fromRgba(0xFF22C55E); }
// The same two values are written out in AppTheme::light and AppTheme::dark; change them together
// to keep error colours equal.
QColor AppNeutralColors::error(bool dark) { return QColor::fromRgba(dark ? 0xFFF97066 : 0xFFB42318); }
