#include "Platform/X11/XcbWindowActivation.h"

#include "Platform/X11/XcbConnection.h"

#include <cstdlib>

namespace XcbWindowActivation {
namespace {

constexpr uint32_t kSourcePager = 2;

// The X server's time now: the time of the PropertyNotify an empty append to a window of our own brings back.
// Window managers order activation requests by it; a request without one (CurrentTime) is taken as coming from
// an old client, and mutter then guesses a time of its own.
xcb_timestamp_t serverTime(XcbConnection& connection)
{
    xcb_connection_t* c = connection.get();
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection.root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t property = connection.atom("_VELLUMIX_SERVER_TIME");
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    // Nothing else selects events on this connection; a broken connection ends the wait with nothing.
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const bool ours = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
            && reinterpret_cast<xcb_property_notify_event_t*>(event)->window == window;
        if (ours)
            time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (ours)
            break;
    }
    xcb_destroy_window(c, window);
    return time;
}

}  // namespace

std::optional<quint64> activeWindow(XcbConnection& connection)
{
    const xcb_atom_t activeAtom = connection.atom("_NET_ACTIVE_WINDOW");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection.get(), xcb_get_property(connection.get(), 0, connection.root(), activeAtom, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<quint64> window;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= int(sizeof(xcb_window_t))) {
        const xcb_window_t value = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        if (value != XCB_WINDOW_NONE)
            window = value;
    }
    std::free(reply);
    return window;
}

void requestActivation(XcbConnection& connection, xcb_window_t window)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = connection.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = kSourcePager;
    message.data.data32[1] = serverTime(connection);
    message.data.data32[2] = XCB_WINDOW_NONE;
    xcb_send_event(connection.get(), 0, connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection.get());
}

}  // namespace XcbWindowActivation
