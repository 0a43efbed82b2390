#pragma once

#include <QCache>
#include <QRectF>
#include <QString>
#include <QTextLayout>

class QFont;
class QPainter;

// Single lines of text laid out once and drawn many times. Shaping a line costs far more than
// drawing it (colour emoji are decoded from their font on every shaping), and a list repaints
// the same titles and previews at every hover, fade and poll.
class TextRunCache {
public:
    // Draws text on one line in rect, elided at its right end, centred vertically and placed
    // by alignment (its horizontal part, taken as absolute); the run keeps its own direction.
    static void drawElided(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text);

    // The advance of text in font, measured once.
    static qreal advance(const QFont& font, const QString& text);

    // How many runs were laid out since the last reset (each one a shaping of its text).
    static int layoutCount();
    static void resetLayoutCount();

private:
    struct Run {
        QTextLayout layout;
    };
    static const Run& run(const QFont& font, qreal width, Qt::Alignment alignment, const QString& text);
    static QCache<QString, Run>& cache();
    static QString keyOf(const QFont& font, const QString& text);
};
