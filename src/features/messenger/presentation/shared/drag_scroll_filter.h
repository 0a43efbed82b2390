#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QAbstractScrollArea;

// Lets a list or strip be scrolled by dragging it with the mouse, as touch lists scroll; a
// drag that moved it does not click what it started on. A horizontal strip also turns the
// wheel sideways unless it was told to leave the wheel to its owner.
class DragScrollFilter : public QObject {
    Q_OBJECT
public:
    enum class Wheel { turnsStrip, leftAlone };
    explicit DragScrollFilter(QAbstractScrollArea* area, Qt::Orientation orientation = Qt::Horizontal,
                              Wheel wheel = Wheel::turnsStrip);
    // Children added later (tiles, chips) are watched too.
    void watch(QObject* child);
    // A list that keeps its own place moves itself; `delta` is the pointer's movement along the
    // axis (positive: the content follows the pointer down or right).
    void setScroller(std::function<void(int delta)> scroller) { scroller_ = std::move(scroller); }
    // The press is the view's own (a seek track): it starts no drag.
    void forgetPress() { pressed_ = false; }
    bool isDragging() const { return dragging_; }

Q_SIGNALS:
    // The member moved the strip (a drag or the wheel).
    void scrolledByMember();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrollBy(int delta);

    QPointer<QAbstractScrollArea> area_;
    Qt::Orientation orientation_;
    Wheel wheel_;
    std::function<void(int)> scroller_;
    QPoint pressAt_;
    int lastAlong_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
};
