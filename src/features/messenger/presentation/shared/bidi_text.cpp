#include "features/messenger/presentation/shared/bidi_text.h"

QString BidiText::isolated(const QString& text) {
    if (text.isEmpty()) return text;
    return QChar(0x2068) + text + QChar(0x2069);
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
