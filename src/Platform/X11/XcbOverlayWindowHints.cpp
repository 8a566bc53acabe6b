/*
 * Marks a window as present on all desktops and left out of taskbars and pagers, by two routes in
 * a fixed order. apply() first writes both properties on the window, merging with the states
 * already there, then sends the same wishes to the root window as client messages. The requests
 * share the caller's connection and are flushed at the end; no result is reported.
 */
#include "Platform/X11/XcbOverlayWindowHints.h"

#include "Platform/X11/XcbConnection.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace XcbOverlayWindowHints {
namespace {

constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr uint32_t kStateAdd = 1;
constexpr uint32_t kSourceApplication = 1;

void sendToRoot(XcbConnection& connection, xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data)
{
    // Zeroed first, so data words the caller doesn't fill go out as 0. The event has five 32-bit
    // words, so `data` may hold at most five values.
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    int i = 0;
    for (const uint32_t value : data)
        message.data.data32[i++] = value;
    xcb_send_event(connection.get(), 0, connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

// Reads at most 64 atoms; a failed request or a missing property gives an empty list. The value
// length is in bytes: 8 bytes are two atoms.
std::vector<xcb_atom_t> currentStates(XcbConnection& connection, xcb_window_t window, xcb_atom_t stateAtom)
{
    std::vector<xcb_atom_t> states;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection.get(), xcb_get_property(connection.get(), 0, window, stateAtom, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!reply)
        return states;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    states.assign(atoms, atoms + std::max(count, 0));
    std::free(reply);
    return states;
}

}  // namespace

void apply(XcbConnection& connection, xcb_window_t window)
{
    const xcb_atom_t desktopAtom = connection.atom("_NET_WM_DESKTOP");
    const xcb_atom_t stateAtom = connection.atom("_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = connection.atom("_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = connection.atom("_NET_WM_STATE_SKIP_PAGER");

    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, window, desktopAtom, XCB_ATOM_CARDINAL, 32, 1,
                        &kAllDesktops);
    // The write below replaces the whole property, so the present states are read first and kept;
    // an atom already there is not added twice.
    std::vector<xcb_atom_t> states = currentStates(connection, window, stateAtom);
    for (const xcb_atom_t wanted : {skipTaskbar, skipPager}) {
        if (std::find(states.begin(), states.end(), wanted) == states.end())
            states.push_back(wanted);
    }
    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, window, stateAtom, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());

    sendToRoot(connection, window, desktopAtom, {kAllDesktops, kSourceApplication});
    sendToRoot(connection, window, stateAtom, {kStateAdd, skipTaskbar, skipPager, kSourceApplication});
    xcb_flush(connection.get());
}

}  // namespace XcbOverlayWindowHints
