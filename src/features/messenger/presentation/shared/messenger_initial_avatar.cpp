/*
 * Turns a name into at most two initials and paints them over whatever lies behind the widget.
 * setValues stores the text and size and schedules a repaint; paintEvent later hands both to
 * paintText, which is static and so can draw without an instance.
 */
#include "features/messenger/presentation/shared/messenger_initial_avatar.h"

#include "core/chat/chat_json_reader.h"

#include <QPainter>
#include <QTextBoundaryFinder>

namespace {

// Runs of white space give no empty entries, so a non-empty list has a real word at both ends.
QStringList wordsOf(const QString& name) {
    QStringList words;
    QString current;
    for (const QChar c : name) {
        if (ChatJsonReader::isWhiteSpace(c)) {
            if (!current.isEmpty()) words.append(std::exchange(current, {}));
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty()) words.append(current);
    return words;
}

QString firstGrapheme(const QString& word) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    // Without a boundary after the start the finder gives no positive position, and the whole word
    // is kept.
    return word.left(end > 0 ? end : word.size());
}

}  // namespace

MessengerInitialAvatar::MessengerInitialAvatar(const QString& name, bool isGroup, qreal size, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setValues(name, isGroup, size);
}

void MessengerInitialAvatar::setValues(const QString& name, bool isGroup, qreal size) {
    text_ = isGroup ? QStringLiteral("G") : initialsOf(name);
    size_ = size;
    setAccessibleName(text_);
    update();
}

QString MessengerInitialAvatar::initialsOf(const QString& name) {
    const QStringList words = wordsOf(name);
    if (words.isEmpty()) return QStringLiteral("?");
    QString initials = firstGrapheme(words.first());
    // "Ada King Byron" gives "AB": middle words are skipped.
    if (words.size() > 1) initials += firstGrapheme(words.last());
    return initials.toUpper();
}

void MessengerInitialAvatar::paintText(QPainter& painter, const QRectF& box, const QString& text, qreal size) {
    QFont font = painter.font();
    // A size of 40 gives 11.2, so 11 pixels; a font refuses a pixel size below 1.
    font.setPixelSize(qMax(1, qRound(size * 0.28)));
    font.setWeight(QFont::ExtraBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

void MessengerInitialAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintText(painter, rect(), text_, size_);
}
