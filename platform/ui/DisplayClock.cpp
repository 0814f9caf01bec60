#include "platform/ui/DisplayClock.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>
#include <X11/Xlib.h>  // last: its macros would clash with Qt's names

namespace ui {

namespace {

// The display the program's windows are on, as Qt opened it (its -display option, else DISPLAY);
// empty where they are on no X server.
QByteArray programsDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    return display ? QByteArray(XDisplayString(display)) : QByteArray();
}

// The X server's clock, read as the ICCCM says: a zero-length change of a property of a window of
// ours is answered with an event that carries the server's time. A connection of its own, to the
// server the program's windows are on, keeps the program's own (read on Qt's thread) out of it;
// the window is never mapped.
class XServerClock : public DisplayClock {
public:
    ~XServerClock() override { disconnect(); }

    std::optional<quint64> now() override
    {
        // A connection lost since the last reading (its client killed) shows it only when used:
        // the time is then asked once more on a new one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!connect())
                return std::nullopt;
            if (const std::optional<quint64> time = read())
                return time;
        }
        return std::nullopt;
    }

private:
    std::optional<quint64> read()
    {
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        // A round trip behind it: the server sends the property's event before this reply.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        std::optional<quint64> time;
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                time = reinterpret_cast<const xcb_property_notify_event_t*>(event)->time;
            std::free(event);
        }
        return time;
    }

    // Whether a working connection is open, after opening a new one in place of a lost one.
    bool connect()
    {
        if (connection_ && xcb_connection_has_error(connection_) != 0)
            disconnect();
        if (!connection_) {
            const QByteArray display = programsDisplay();
            if (display.isEmpty())
                return false;
            connection_ = xcb_connect(display.constData(), nullptr);
            if (xcb_connection_has_error(connection_) == 0) {
                const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
                window_ = xcb_generate_id(connection_);
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                                  XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
            }
        }
        return xcb_connection_has_error(connection_) == 0;
    }

    void disconnect()
    {
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = nullptr;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
};

XServerClock serverClock;
DisplayClock* current = &serverClock;

}  // namespace

DisplayClock& displayClock()
{
    return *current;
}

TestDisplayClock::TestDisplayClock() : previous_(current)
{
    current = this;
}

TestDisplayClock::~TestDisplayClock()
{
    current = previous_;
}

bool StampedAtLeastAfter(quint64 typedAt, quint64 moment, qint32 ms)
{
    return qint32(quint32(typedAt) - quint32(moment)) >= ms;
}

}  // namespace ui
