/*
 * Builds the sheet piece by piece, appending a property only when its field is set, so an unset
 * one stays out and the inherited look applies.
 */
#include "core/theme/bare_field_style.h"

namespace {

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

}  // namespace

QString BareFieldStyle::styleSheet() const {
    QString rule = QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0px; color: %1;").arg(css(text));
    if (selection.isValid()) rule += QStringLiteral(" selection-background-color: %1;").arg(css(selection));
    if (pixelSize > 0) rule += QStringLiteral(" font-size: %1px;").arg(pixelSize);
    rule += QStringLiteral(" }");
    // Needs a rule of its own after the closing brace, since the colour depends on the disabled
    // state.
    if (disabledText.isValid()) rule += QStringLiteral(" QLineEdit:disabled { color: %1; }").arg(css(disabledText));
    return rule;
}
