#include "features/messenger/presentation/shared/bidi_text.h"

#include "core/one_line_text.h"

QString BidiText::isolated(const QString& text) {
    if (text.isEmpty()) return text;
    // What the text opens ends inside it, and a stray closer in it cannot end the isolate early.
    return QChar(0x2068) + OneLineText::withDirectionsClosed(text) + QChar(0x2069);
}

QString BidiText::joinIsolated(const QStringList& parts, const QString& separator) {
    QStringList out;
    out.reserve(parts.size());
    for (const QString& part : parts) out << isolated(part);
    return out.join(separator);
}

Qt::Alignment BidiText::leading(Qt::LayoutDirection direction, Qt::Alignment vertical) {
    return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | vertical;
}

Qt::Alignment BidiText::trailing(Qt::LayoutDirection direction, Qt::Alignment vertical) {
    return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight) | vertical;
}
