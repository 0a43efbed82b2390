#pragma once

#include <QGuiApplication>
#include <QList>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

// What a window manager does to a client's windows, played by the test itself on a private X
// display that has none (see PrivateXDisplay): iconify and restore a window as ICCCM says (the
// window unmapped with WM_STATE Iconic; mapped again with WM_STATE Normal), and the hints a
// window manager reads to keep windows together.
class WindowManagerActs {
public:
    static bool available()
    {
        return QGuiApplication::platformName() == QLatin1String("xcb") && connection() != nullptr;
    }

    static void iconify(QWidget* window) { setMapped(window, false); }
    static void restore(QWidget* window) { setMapped(window, true); }

    // The window it is a transient of (WM_TRANSIENT_FOR), or 0.
    static std::uint32_t transientFor(QWidget* window)
    {
        const QList<std::uint32_t> values = property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        return values.isEmpty() ? 0 : values.first();
    }
    // One of the types it asks for (_NET_WM_WINDOW_TYPE) is `type`, for example
    // "_NET_WM_WINDOW_TYPE_DIALOG".
    static bool hasWindowType(QWidget* window, const char* type)
    {
        return property(window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM).contains(atom(type));
    }
    // WM_HINTS asks for the window to start minimised (initial_state IconicState).
    static bool asksToStartIconic(QWidget* window)
    {
        const QList<std::uint32_t> hints = property(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
        return hints.size() > 2 && (hints[0] & 2u) && hints[2] == 3u;
    }
    static bool isMapped(QWidget* window)
    {
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            connection(), xcb_get_window_attributes(connection(), xcb_window_t(window->winId())), nullptr);
        const bool mapped = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return mapped;
    }

private:
    static xcb_connection_t* connection()
    {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 ? x11->connection() : nullptr;
    }
    static xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection(), xcb_intern_atom(connection(), 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return value;
    }
    static QList<std::uint32_t> property(QWidget* window, xcb_atom_t name, xcb_atom_t type)
    {
        QList<std::uint32_t> values;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection(), xcb_get_property(connection(), 0, xcb_window_t(window->winId()), name, type, 0, 64), nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                values << data[i];
        }
        std::free(reply);
        return values;
    }
    static void setMapped(QWidget* window, bool mapped)
    {
        xcb_connection_t* c = connection();
        const xcb_window_t id = xcb_window_t(window->winId());
        if (mapped)
            xcb_map_window(c, id);
        else
            xcb_unmap_window(c, id);
        const xcb_atom_t wmState = atom("WM_STATE");
        const std::uint32_t state[2] = {mapped ? 1u : 3u, 0u};  // NormalState, IconicState
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, wmState, wmState, 32, 2, state);
        xcb_flush(c);
    }
};
