#pragma once

#include <QScrollArea>

class AuthCard;
class QVBoxLayout;

// Holds the card. Beside the showcase (bounded) it fills the row's height, keeps the card
// centred against the trailing edge and tells how tall the card is at its width, so the row
// can grow to hold it (a second scroll bar inside the card would narrow it); it scrolls the
// card only while the row is still shorter. Stacked (unbounded) it is exactly as tall as the
// card.
class GlassLoginArea : public QScrollArea {
    Q_OBJECT
public:
    explicit GlassLoginArea(AuthCard* card, QWidget* parent = nullptr);

    void setBounded(bool bounded, int sideInset);
    bool isBounded() const { return bounded_; }
    AuthCard* card() const { return card_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !bounded_; }
    int heightForWidth(int width) const override;
    // The card's height at the area's present width.
    int contentHeight() const;

Q_SIGNALS:
    void contentHeightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the scroll bar only when the card at the full width is taller than the area;
    // asking at the narrower width the bar leaves would keep a bar that is not needed.
    void updateScrollBar();

    QWidget* holder_;
    QVBoxLayout* holderLayout_;
    AuthCard* card_;
    bool bounded_ = false;
};
