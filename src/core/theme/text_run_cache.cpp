/*
 * Draws and measures single lines of text through two caches, one of laid-out runs and one of
 * advances, both keyed by font and text. drawElided() fetches or builds a run and only positions
 * it. The caches are unlocked statics, so calls must stay on one thread.
 */
#include "core/theme/text_run_cache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>

namespace {

int layouts = 0;
// Enough for every line of a tall list and an open conversation's headers, a few times over.
constexpr int maxRuns = 2048;

}  // namespace

QCache<QString, TextRunCache::Run>& TextRunCache::cache() {
    static QCache<QString, Run> runs(maxRuns);
    return runs;
}

// The separator keeps the end of the font key from running into the text.
QString TextRunCache::keyOf(const QFont& font, const QString& text) {
    return font.key() + QLatin1Char('\x1f') + text;
}

qreal TextRunCache::advance(const QFont& font, const QString& text) {
    static QCache<QString, qreal> advances(maxRuns);
    const QString key = keyOf(font, text);
    if (const qreal* known = advances.object(key)) return *known;
    const qreal measured = QFontMetricsF(font).horizontalAdvance(text);
    advances.insert(key, new qreal(measured));
    return measured;
}

int TextRunCache::layoutCount() { return layouts; }
void TextRunCache::resetLayoutCount() { layouts = 0; }

// The cache owns the run, so the reference holds only until a later insertion evicts it: use it at
// once. Colour is not in the key, because the painter's pen supplies it at drawing time.
const TextRunCache::Run& TextRunCache::run(const QFont& font, qreal width, Qt::Alignment alignment,
                                           const QString& text) {
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    // Widths are compared in 64ths of a pixel: 100.5 becomes 6432, and widths that round alike
    // share a run.
    const int widthKey = qRound(width * 64);
    const QString key = keyOf(font, QString::number(widthKey) + QLatin1Char('\x1f') +
                                          QString::number(int(horizontal)) + QLatin1Char('\x1f') + text);
    if (const Run* found = cache().object(key)) return *found;

    ++layouts;
    auto* made = new Run;
    const QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    made->layout.setText(elided);
    made->layout.setFont(font);
    // Without AlignAbsolute, a right-to-left run would swap left and right.
    QTextOption option(horizontal | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(elided.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    made->layout.setTextOption(option);
    made->layout.setCacheEnabled(true);
    made->layout.beginLayout();
    QTextLine line = made->layout.createLine();
    if (line.isValid()) line.setLineWidth(qMax<qreal>(0, width));
    made->layout.endLayout();
    const Run& kept = *made;
    cache().insert(key, made);
    return kept;
}

void TextRunCache::drawElided(QPainter& painter, const QRectF& rect, Qt::Alignment alignment,
                              const QString& text) {
    if (text.isEmpty() || rect.width() <= 0) return;
    const Run& laid = run(painter.font(), rect.width(), alignment, text);
    if (laid.layout.lineCount() == 0) return;
    const QTextLine line = laid.layout.lineAt(0);
    qreal top = rect.top();
    // A 16 pixel line in a 40 pixel rectangle moves down by 12. With neither flag it stays at the
    // top.
    if (alignment & Qt::AlignVCenter) top += (rect.height() - line.height()) / 2;
    else if (alignment & Qt::AlignBottom) top = rect.bottom() - line.height();
    laid.layout.draw(&painter, QPointF(rect.left(), top));
}
