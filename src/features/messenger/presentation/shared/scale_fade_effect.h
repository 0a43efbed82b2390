#pragma once

#include <QGraphicsEffect>

// Draws its widget faded and scaled about one corner: how a floating panel comes and goes.
class ScaleFadeEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit ScaleFadeEffect(Qt::Corner anchor, QObject* parent = nullptr);

    // 0 is gone (transparent, at `smallest` of its size), 1 is fully there.
    void setProgress(qreal progress);
    qreal progress() const { return progress_; }
    qreal opacity() const { return progress_; }
    qreal scale() const { return smallest + (1 - smallest) * progress_; }
    void setAnchor(Qt::Corner anchor);

    static constexpr qreal smallest = 0.97;

protected:
    void draw(QPainter* painter) override;

private:
    Qt::Corner anchor_;
    qreal progress_ = 1;
};
