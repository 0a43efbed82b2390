/*
 * Turns left-button drags over the viewport and the watched children into scrolling. A press only
 * arms the drag and still reaches its widget; once the pointer has moved far enough, moves and the
 * final release are swallowed. Drags go through scrollBy, to the owner's scroller_ or the scroll
 * bar, while the wheel sets the bar directly.
 */
#include "features/messenger/presentation/shared/drag_scroll_filter.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

DragScrollFilter::DragScrollFilter(QAbstractScrollArea* area, Qt::Orientation orientation, Wheel wheel)
    : QObject(area), area_(area), orientation_(orientation), wheel_(wheel) {
    area->viewport()->installEventFilter(this);
}

// A child receives its own mouse events before the viewport would, so it needs the filter too.
void DragScrollFilter::watch(QObject* child) { child->installEventFilter(this); }

void DragScrollFilter::scrollBy(int delta) {
    if (delta == 0) return;
    if (scroller_) {
        scroller_(delta);
        return;
    }
    const bool horizontal = orientation_ == Qt::Horizontal;
    QScrollBar* bar = horizontal ? area_->horizontalScrollBar() : area_->verticalScrollBar();
    // A mirrored strip's bar runs the other way round.
    const bool rtl = horizontal && area_->layoutDirection() == Qt::RightToLeft;
    // Dragging 30 pixels left gives a delta of -30: the bar goes up by 30, or down by 30 when
    // mirrored.
    bar->setValue(bar->value() + (rtl ? delta : -delta));
}

bool DragScrollFilter::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse and wheel events: others also arrive while the area is being destroyed, when
    // it is no longer a scroll area.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::Wheel)
        return false;
    if (!area_) return false;
    const auto along = [this](const QPoint& p) { return orientation_ == Qt::Horizontal ? p.x() : p.y(); };
    switch (type) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        pressed_ = true;
        dragging_ = false;
        // Global positions, because a watched child moves with the content and its local ones
        // would shift under a still pointer.
        pressAt_ = mouse->globalPosition().toPoint();
        lastAlong_ = along(pressAt_);
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) break;
        const QPoint at = mouse->globalPosition().toPoint();
        // Measured from the press, not the last move. With a start distance of 10, a move to 8
        // passes through and one to 12 scrolls the whole 12, as lastAlong_ still holds the press.
        if (!dragging_ && qAbs(along(at) - along(pressAt_)) < QApplication::startDragDistance()) break;
        if (!dragging_) {
            dragging_ = true;
            // The button took the press and would stay drawn as down, since its release is
            // swallowed.
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) button->setDown(false);
        }
        scrollBy(along(at) - lastAlong_);
        lastAlong_ = along(at);
        Q_EMIT scrolledByMember();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool consumed = pressed_ && dragging_;
        pressed_ = dragging_ = false;
        if (consumed) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) button->setDown(false);
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        if (orientation_ != Qt::Horizontal || wheel_ == Wheel::leftAlone) break;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        // A sideways wheel or touchpad movement wins over a vertical one.
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar* bar = area_->horizontalScrollBar();
        // A strip that fits has nothing to scroll, so the event passes on.
        if (step == 0 || bar->maximum() == 0) break;
        bar->setValue(bar->value() - step / 2);
        Q_EMIT scrolledByMember();
        return true;
    }
    default: break;
    }
    return false;
}
