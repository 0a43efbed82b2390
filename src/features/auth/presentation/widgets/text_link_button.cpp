/*
 * Dresses a tool button as a text link, with colours and icon that come from applyLook, so it has
 * to be called before the link looks finished.
 */
#include "features/auth/presentation/widgets/text_link_button.h"

#include "core/theme/app_icon.h"
#include "translations/app_translations.h"

TextLinkButton::TextLinkButton(std::optional<AppIconGlyph> glyph, QWidget* parent) : QToolButton(parent), glyph_(glyph) {
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    setToolButtonStyle(glyph ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::TabFocus);
}

void TextLinkButton::setLabel(const QString& label) {
    setText(AppTranslations::forMnemonic(label));
    setAccessibleName(label);
}

void TextLinkButton::applyLook(const LoginLook& look) {
    // A factor under 100 makes lighter() darken: 85 takes a brightness of 200 to 170, so hovering
    // darkens the link in a light look and brightens it in a dark one.
    setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; padding: 1px 6px;"
                                 " font-size: 14px; font-weight: 700; }"
                                 "QToolButton:hover { color: %2; }"
                                 "QToolButton:focus { border: 1px solid %1; border-radius: 8px; }")
                      .arg(look.primary.name(), look.primary.lighter(look.dark ? 125 : 85).name()));
    if (glyph_) {
        // The layout direction is read here, so a later change of direction needs another
        // applyLook.
        setIcon(AppIcon::icon(*glyph_, 18, look.primary, layoutDirection() == Qt::RightToLeft));
        setIconSize(QSize(18, 18));
    }
}
