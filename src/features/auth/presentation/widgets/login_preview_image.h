#pragma once

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QWidget>

class QTimer;

// The floating product picture of the showcase: a glow behind it and the picture drifting
// up and down by 12 every 4200 ms while growing a little.
//
// The widget wakes and repaints only when the picture's drawn rectangle (in whole pixels)
// changes, and then only that rectangle, from images it keeps: an idle sign-in screen must not
// cost a core.
class LoginPreviewImage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPreviewImage(QWidget* parent = nullptr);

    void setCompact(bool compact);
    void setPictureHeight(int height);
    void setDark(bool dark);
    bool isAnimating() const;
    // The eased float value t (0 to 1) now.
    qreal floatValue() const { return float_; }
    // Moves the motion to t, as a tick does; repaints only when the drawn rectangle changes.
    void setFloatValue(qreal t);
    // The eased value `ms` milliseconds into the motion.
    qreal floatAt(qint64 ms) const;
    // Where the picture is drawn at t, in whole pixels of this widget.
    QRect pictureRectFor(qreal t) const;
    QRect drawnRect() const { return drawn_; }
    // How far the picture is moved down for t (5 at 0, -7 at 1) and its scale.
    static qreal offsetFor(qreal t) { return 5 - 12 * t; }
    static qreal scaleFor(qreal t) { return 0.99 + 0.025 * t; }

    QSize sizeHint() const override { return {600, height_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    // A new size, placement or look: everything is drawn again.
    void relayout();
    void tick();
    qint64 elapsedMs() const;
    void renderGlow();
    void renderPicture(QSize size);

    bool compact_ = false;
    bool dark_ = false;
    int height_ = 440;
    qreal float_ = 0;
    QImage picture_;
    QEasingCurve easeInOut_;
    QTimer* ticker_;
    // Runs while the picture is shown; the time shown before is kept across hiding.
    QElapsedTimer clock_;
    qint64 elapsedBefore_ = 0;
    QRect drawn_;
    QImage glow_;
    QColor glowColor_;
    // The picture at the largest size it is drawn at, and a buffer of that size whose top-left
    // part holds it at the size it is drawn at now.
    QImage base_;
    QImage scaled_;
    QSize scaledSize_;
};
