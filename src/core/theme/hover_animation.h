#pragma once

#include <QEasingCurve>
#include <QObject>

class QVariantAnimation;
class QWidget;

// A 0-to-1 progress that follows a flag (hover, selection) over a short animation and
// repaints its widget at every step.
class HoverAnimation : public QObject {
    Q_OBJECT
public:
    HoverAnimation(QWidget* widget, int durationMs, QEasingCurve curve = QEasingCurve::OutCubic);

    void setTarget(bool on);
    // Jumps to the end without animating.
    void setImmediately(bool on);
    bool target() const { return on_; }
    qreal value() const { return value_; }

private:
    QWidget* widget_;
    QVariantAnimation* animation_;
    bool on_ = false;
    qreal value_ = 0;
};
