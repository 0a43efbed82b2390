/*
 * Builds a label without a parent, so the caller must place it in a widget or layout, or delete
 * it.
 */
#include "features/messenger/presentation/calls/call_label.h"

#include <QLabel>

QLabel* makeCallLabel(const QString& text, int pixelSize, QFont::Weight weight, int alpha, Qt::Alignment alignment)
{
    auto* label = new QLabel(text);
    // Names and messages containing markup are shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(alpha));
    return label;
}
