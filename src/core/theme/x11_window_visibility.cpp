/*
 * Keeps track of which followed X11 windows are fully covered. follow() asks the X server for
 * visibility events, nativeEventFilter() picks them out of the application's event stream, and
 * setCovered() records each change and emits it. On other platforms follow() returns early and
 * both sets stay empty.
 */
#include "core/theme/x11_window_visibility.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

// The application must exist before the first call. It owns the object, so the pointer must not be
// used after the application is gone.
X11WindowVisibility* X11WindowVisibility::instance() {
    static X11WindowVisibility* visibility = [] {
        auto* created = new X11WindowVisibility;
        created->setParent(qGuiApp);
        return created;
    }();
    return visibility;
}

X11WindowVisibility::X11WindowVisibility() {
    if (x11Connection()) qGuiApp->installNativeEventFilter(this);
}

void X11WindowVisibility::follow(QWindow* window) {
    xcb_connection_t* connection = x11Connection();
    // The handle is checked first because winId() would otherwise create the native window.
    if (!connection || !window || !window->handle()) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (followed_.contains(id)) return;
    followed_.insert(id);
    // Adds to the events Qt asked for; replacing them would take Qt's own away.
    const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(connection, id);
    // This waits for the server's answer, which happens once per window id.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(connection, cookie, nullptr);
    if (!attributes) return;
    // your_event_mask is the mask of this client alone, so Qt's selections are kept and one bit is
    // added.
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    free(attributes);
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

bool X11WindowVisibility::isCovered(const QWindow* window) const {
    return window && window->handle() && covered_.contains(static_cast<quintptr>(window->winId()));
}

// Returns false in every case, so Qt still handles each event itself.
bool X11WindowVisibility::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client and is masked off: 143 becomes 15, a
    // visibility event.
    switch (event->response_type & ~0x80) {
    case XCB_VISIBILITY_NOTIFY: {
        const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
        setCovered(visibility->window, visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
        break;
    }
    case XCB_EXPOSE:
        // Whatever is drawn again is seen: never leave a window stopped on a lost event.
        setCovered(static_cast<const xcb_expose_event_t*>(message)->window, false);
        break;
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t id = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
        // The id is forgotten because the server may give it to a new window, which must then be
        // followed afresh. No signal is sent here.
        followed_.remove(id);
        covered_.remove(id);
        break;
    }
    default:
        break;
    }
    return false;
}

void X11WindowVisibility::setCovered(quintptr windowId, bool covered) {
    if (!followed_.contains(windowId)) return;
    // Repeated reports of the same state, such as a run of expose events, emit nothing.
    if (covered_.contains(windowId) == covered) return;
    if (covered) covered_.insert(windowId);
    else covered_.remove(windowId);
    Q_EMIT coveredChanged(windowId, covered);
}
