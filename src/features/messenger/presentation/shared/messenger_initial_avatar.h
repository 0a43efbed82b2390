#pragma once

#include <QWidget>

// The initials of a name (or "G" for a group) in white, extra bold, at 0.28 of the size.
// Transparent: the avatar behind it paints the fill.
class MessengerInitialAvatar : public QWidget {
    Q_OBJECT
public:
    MessengerInitialAvatar(const QString& name, bool isGroup, qreal size, QWidget* parent = nullptr);

    void setValues(const QString& name, bool isGroup, qreal size);
    // The text shown.
    const QString& text() const { return text_; }
    qreal fontPixelSize() const { return size_ * 0.28; }

    // "?" for a blank name; the first character of the first word, then of the last word when
    // there are several, upper-cased. A character is a whole grapheme, so an emoji (with its
    // modifiers) or an accented letter is never cut in half.
    static QString initialsOf(const QString& name);
    // Paints `text` centred in `box` as the avatar does.
    static void paintText(QPainter& painter, const QRectF& box, const QString& text, qreal size);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    qreal size_ = 0;
};
