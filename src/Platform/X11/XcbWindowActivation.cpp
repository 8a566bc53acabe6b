#include "Platform/X11/XcbWindowActivation.h"

#include "Platform/X11/XcbConnection.h"

#include <cstdlib>

namespace XcbWindowActivation {
namespace {

constexpr uint32_t kSourcePager = 2;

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
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = XCB_WINDOW_NONE;
    xcb_send_event(connection.get(), 0, connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection.get());
}

}  // namespace XcbWindowActivation
