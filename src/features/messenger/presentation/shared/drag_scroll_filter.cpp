#include "features/messenger/presentation/shared/drag_scroll_filter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

DragScrollFilter::DragScrollFilter(QScrollArea* area) : QObject(area), area_(area) {
    area->viewport()->installEventFilter(this);
}

void DragScrollFilter::watch(QObject* child) { child->installEventFilter(this); }

bool DragScrollFilter::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse and wheel events: others also arrive while the area is being destroyed, when
    // it is no longer a scroll area.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::Wheel)
        return false;
    if (!area_) return false;
    QScrollBar* bar = area_->horizontalScrollBar();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        pressed_ = true;
        dragging_ = false;
        pressAt_ = mouse->globalPosition().toPoint();
        valueAtPress_ = bar->value();
        break;
    }
    case QEvent::MouseMove: {
        if (!pressed_) break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int dx = mouse->globalPosition().toPoint().x() - pressAt_.x();
        if (!dragging_ && qAbs(dx) < QApplication::startDragDistance()) break;
        if (!dragging_) {
            dragging_ = true;
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) button->setDown(false);
        }
        const bool rtl = area_->layoutDirection() == Qt::RightToLeft;
        bar->setValue(valueAtPress_ + (rtl ? dx : -dx));
        Q_EMIT scrolledByMember();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool consumed = dragging_;
        pressed_ = dragging_ = false;
        if (consumed) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) button->setDown(false);
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        if (step == 0 || bar->maximum() == 0) break;
        bar->setValue(bar->value() - step / 2);
        Q_EMIT scrolledByMember();
        return true;
    }
    default: break;
    }
    return false;
}
