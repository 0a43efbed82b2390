/*
 * Wraps escaped text in a span so Qt decodes the entities.
 */
#include "core/theme/plain_tool_tip.h"

#include <QTextDocument>

QString PlainToolTip::of(const QString& text) {
    return Qt::mightBeRichText(text) ? QStringLiteral("<span>%1</span>").arg(text.toHtmlEscaped()) : text;
}
