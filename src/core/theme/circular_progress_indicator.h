#pragma once

#include <QColor>
#include <QWidget>

class OnScreenWatch;
class QVariantAnimation;

// A small indeterminate circular spinner; the toolkit has none.
class CircularProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgressIndicator(QWidget* parent = nullptr, int diameter = 28, qreal strokeWidth = 2.6);

    void setColor(const QColor& color);
    // Turns only while it can be seen.
    bool isSpinning() const;
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int diameter_;
    qreal strokeWidth_;
    QColor color_;
    qreal phase_ = 0;
    QVariantAnimation* animation_;
    OnScreenWatch* onScreen_;
};
