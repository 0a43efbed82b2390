#pragma once

#include <QColor>
#include <QWidget>

// A presence line's small round dot. Painted, not styled: a presence change then costs one
// 7-pixel repaint instead of a style sheet's polish.
class PresenceDot : public QWidget {
    Q_OBJECT
public:
    explicit PresenceDot(const QColor& color = {}, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    const QColor& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
};
