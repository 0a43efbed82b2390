/*
 * Translates one set of theme values into the two forms Qt widgets take, a QPalette and a style
 * sheet. Both read the same fields, so a widget styled by either gets matching colours.
 */
#include "core/theme/app_theme_data.h"

namespace {
// Qt style sheets read eight digits with alpha first, so opaque white is written as #ffffffff.
QString css(const QColor& color) { return color.name(QColor::HexArgb); }
}  // namespace

// setColor without a colour group sets active, inactive and disabled alike, so disabled widgets
// get no dimmed colours from here.
QPalette AppThemeData::palette() const {
    QPalette p;
    p.setColor(QPalette::Window, pageBackground);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, inputFill);
    p.setColor(QPalette::AlternateBase, surface);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, hint);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, onSurface);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, onPrimary);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, onSurface);
    p.setColor(QPalette::Link, primary);
    p.setColor(QPalette::Mid, divider);
    return p;
}

// The first arg call fills %1 to %9 in one pass and the second fills %10 and %11, so the argument
// order must follow the numbers. The button rules match a dynamic property named variant; a button
// whose property changes after styling must be polished again to pick up the new rule.
QString AppThemeData::styleSheet() const {
    // Only the shared roles; screens style their own pieces on top.
    return QStringLiteral(
               "QLineEdit, QTextEdit, QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: %3px;"
               " padding: 12px 16px; color: %4; selection-background-color: %5; }"
               "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 1.4px solid %5; }"
               "QPushButton[variant=\"filled\"] { background: %5; color: %6; border: none; border-radius: %7px;"
               " min-height: %8px; font-size: 20px; font-weight: 700; }"
               "QPushButton[variant=\"outlined\"] { background: transparent; color: %9; border: 1px solid %10;"
               " border-radius: %7px; min-height: %8px; }"
               "QPushButton[variant=\"text\"] { background: transparent; color: %5; border: none; font-weight: 600; }"
               "QToolTip { background: %11; color: %4; border: 1px solid %2; }")
        .arg(css(inputFill), css(inputBorder), QString::number(inputRadius), css(text), css(primary), css(onPrimary),
             QString::number(buttonRadius), QString::number(buttonMinHeight), css(outlinedLabel))
        .arg(css(outlinedBorder), css(surface));
}
