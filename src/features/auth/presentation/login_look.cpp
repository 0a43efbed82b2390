/*
 * Gathers the sign-in page's colours into one value that the page hands to its pieces.
 * LoginPreviewPage::applyLook compares only dark and primary, so a colour varying with anything
 * else would not trigger a restyle.
 */
#include "features/auth/presentation/login_look.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_neutral_colors.h"

LoginLook LoginLook::forDark(bool dark) {
    LoginLook look;
    look.dark = dark;
    look.primary = AppColors::brandPrimary();
    look.strongText = AppNeutralColors::strongText(dark);
    look.mutedText = AppNeutralColors::mutedText(dark);
    look.border = AppNeutralColors::border(dark);
    look.raisedSurface = AppNeutralColors::raisedSurface(dark);
    // Nearly opaque, so the painted background shows through only faintly.
    look.cardSurface = dark ? QColor(0x13, 0x1C, 0x2C, 246) : QColor(255, 255, 255, 248);
    look.inputFill = dark ? QColor::fromRgba(0xFF0B1422) : QColor::fromRgba(0xFFF8F9FD);
    look.error = AppNeutralColors::error(dark);
    return look;
}

QColor LoginLook::primaryAt(qreal opacity) const {
    // Works on a copy, so the stored primary keeps its own alpha.
    QColor color = primary;
    color.setAlphaF(opacity);
    return color;
}
