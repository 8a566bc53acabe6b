/*
 * Sends wheel clicks and pointer moves to the X server and reads the pointer's position back. The
 * calls go through `connection()`, which opens the display on first use and yields null once
 * opening has failed or the connection has broken; they then return false or nothing. Only the
 * wheel needs XTEST, since moving and querying the pointer are core X requests.
 */
#include "Platform/X11/XcbSyntheticPointer.h"

#include <xcb/xtest.h>

#include <cstdlib>

namespace {

// Core X has no wheel events: by convention a notch is a press and release of button 4 or 5.
constexpr xcb_button_t wheelUpButton = 4;
constexpr xcb_button_t wheelDownButton = 5;

}  // namespace

XcbSyntheticPointer::XcbSyntheticPointer() = default;

XcbSyntheticPointer::~XcbSyntheticPointer() = default;

XcbConnection* XcbSyntheticPointer::connection()
{
    // Set before the attempt, so a failed open is not tried again.
    if (!m_opened) {
        m_opened = true;
        m_connection = XcbConnection::open();
    }
    if (m_connection && xcb_connection_has_error(m_connection->get()))
        return nullptr;
    return m_connection.get();
}

bool XcbSyntheticPointer::canPostEvents()
{
    XcbConnection* x = connection();
    if (!x)
        return false;
    if (!m_hasXTest)
        m_hasXTest = x->hasExtension("XTEST");
    return *m_hasXTest;
}

bool XcbSyntheticPointer::postWheelClicks(Wheel direction, int clicks)
{
    if (!canPostEvents())
        return false;
    xcb_connection_t* c = m_connection->get();
    const xcb_button_t button = direction == Wheel::down ? wheelDownButton : wheelUpButton;
    // Each click is a press and release pair, so 3 clicks queue 6 events; XCB_CURRENT_TIME asks
    // for no delay.
    for (int k = 0; k < clicks; ++k) {
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    return xcb_flush(c) > 0;
}

bool XcbSyntheticPointer::warpPointer(QPoint rootPosition)
{
    XcbConnection* x = connection();
    if (!x)
        return false;
    // With no source window and the root as destination, the position is absolute, not relative to
    // the pointer.
    xcb_warp_pointer(x->get(), XCB_NONE, x->root(), 0, 0, 0, 0, static_cast<int16_t>(rootPosition.x()),
                     static_cast<int16_t>(rootPosition.y()));
    // A round trip so that a pointer query right after sees the new position.
    std::free(xcb_get_input_focus_reply(x->get(), xcb_get_input_focus(x->get()), nullptr));
    return true;
}

std::optional<QPoint> XcbSyntheticPointer::pointerPosition()
{
    XcbConnection* x = connection();
    if (!x)
        return std::nullopt;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(x->get(), xcb_query_pointer(x->get(), x->root()),
                                                                nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint position(reply->root_x, reply->root_y);
    // When the pointer is on another X screen, the coordinates refer to that screen's root and
    // mean nothing here.
    const bool onThisScreen = reply->same_screen;
    std::free(reply);
    return onThisScreen ? std::optional<QPoint>(position) : std::nullopt;
}
