#pragma once

#include <QImage>
#include <QWidget>

class QVariantAnimation;

// The floating product picture of the showcase: a glow behind it and the picture drifting
// up and down by 12 every 4200 ms while growing a little.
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
    // How far the picture is moved down for t (5 at 0, -7 at 1) and its scale.
    static qreal offsetFor(qreal t) { return 5 - 12 * t; }
    static qreal scaleFor(qreal t) { return 0.99 + 0.025 * t; }

    QSize sizeHint() const override { return {600, height_}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    bool compact_ = false;
    bool dark_ = false;
    int height_ = 440;
    qreal float_ = 0;
    QImage picture_;
    QVariantAnimation* controller_;
};
