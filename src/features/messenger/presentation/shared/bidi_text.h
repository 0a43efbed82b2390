#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

// Texts of either direction placed in a window of either direction: a fixed English phrase in
// a right-to-left window keeps its own word order ("1 hour ago", "Waiting for answer…") and
// still sits at the window's start edge.
class BidiText {
public:
    // The text as one directional island (first strong isolate), so the text around it
    // cannot reorder its numbers and punctuation.
    static QString isolated(const QString& text);
    // Each part isolated, joined by `separator`: the parts follow the window's direction,
    // the words inside each part their own.
    static QString joinIsolated(const QStringList& parts, const QString& separator);
    // Horizontal alignment at the start edge of `direction`, whatever the text's own
    // direction, with `vertical` added.
    static Qt::Alignment leading(Qt::LayoutDirection direction, Qt::Alignment vertical = Qt::AlignVCenter);
    static Qt::Alignment trailing(Qt::LayoutDirection direction, Qt::Alignment vertical = Qt::AlignVCenter);
};
