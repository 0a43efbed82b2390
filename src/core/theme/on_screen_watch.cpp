#include "core/theme/on_screen_watch.h"

#include "core/theme/x11_window_visibility.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

OnScreenWatch::OnScreenWatch(QWidget* widget) : QObject(widget), widget_(widget) {
    widget->installEventFilter(this);
    connect(X11WindowVisibility::instance(), &X11WindowVisibility::coveredChanged, this, &OnScreenWatch::refresh);
    refresh();
}

bool OnScreenWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        // Filters run before the widget sees the event: hide and show have already changed
        // its visibility, exposure and state have already changed on the window.
        refresh();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void OnScreenWatch::refresh() {
    QWidget* top = widget_->window();
    if (top != top_) {
        if (top_ && top_ != widget_) top_->removeEventFilter(this);
        top_ = top;
        if (top != widget_) top->installEventFilter(this);
    }
    // The native window exists only once the top-level has been shown.
    QWindow* handle = top->windowHandle();
    if (handle != handle_) {
        if (handle_) handle_->removeEventFilter(this);
        handle_ = handle;
        if (handle) handle->installEventFilter(this);
    }
    if (handle && handle->handle()) X11WindowVisibility::instance()->follow(handle);
    const bool onScreen = widget_->isVisible() && !top->isMinimized() && handle && handle->isExposed() &&
                          !X11WindowVisibility::instance()->isCovered(handle);
    if (onScreen == onScreen_) return;
    onScreen_ = onScreen;
    Q_EMIT changed(onScreen);
}
