#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractButton;
class QScrollArea;

// Lets a horizontal strip be scrolled by dragging it with the mouse (and by the wheel), as
// touch lists scroll; a drag that moved the strip does not press the button it started on.
class DragScrollFilter : public QObject {
    Q_OBJECT
public:
    explicit DragScrollFilter(QScrollArea* area);
    // Children added later (tiles, chips) are watched too.
    void watch(QObject* child);

Q_SIGNALS:
    // The member moved the strip (a drag or the wheel).
    void scrolledByMember();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QScrollArea> area_;
    QPoint pressAt_;
    int valueAtPress_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
};
