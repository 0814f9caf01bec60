#include "platform/ui/DisplayClock.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace ui {

namespace {

// The X server's clock, read as the ICCCM says: a zero-length change of a property of a window of
// ours is answered with an event that carries the server's time. A connection of its own keeps
// the program's own (read on Qt's thread) out of it; the window is never mapped.
class XServerClock : public DisplayClock {
public:
    ~XServerClock() override
    {
        if (connection_)
            xcb_disconnect(connection_);
    }

    std::optional<quint64> now() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !connect())
            return std::nullopt;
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

private:
    bool connect()
    {
        if (!connection_) {
            connection_ = xcb_connect(nullptr, nullptr);  // the display the program's windows are on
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
