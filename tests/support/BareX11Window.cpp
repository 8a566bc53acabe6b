/*
 * Keeps one X connection for the window's requests and for its Expose events. The constructor
 * creates, maps and fills the window; paint() repeats the fill at any later time, and exposed()
 * empties the connection's event queue.
 */
#include "support/BareX11Window.h"

#include "Platform/X11/XcbConnection.h"

#include <cstdlib>

BareX11Window::BareX11Window(const QRect& area, quint32 colour)
    : m_connection(XcbConnection::open())
    , m_area(area)
{
    xcb_connection_t* c = m_connection->get();
    m_window = xcb_generate_id(c);
    // The server reads these values by ascending mask bit: background, override-redirect, event
    // mask. The order must stay so, whatever the order of the flags below.
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1u, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_connection->root(), int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      m_connection->screen()->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    m_gc = xcb_generate_id(c);
    xcb_create_gc(c, m_gc, m_window, XCB_GC_FOREGROUND, &colour);
    xcb_map_window(c, m_window);
    paint();
}

BareX11Window::~BareX11Window()
{
    xcb_destroy_window(m_connection->get(), m_window);
    xcb_flush(m_connection->get());
}

void BareX11Window::paint()
{
    xcb_connection_t* c = m_connection->get();
    const xcb_rectangle_t all{0, 0, uint16_t(m_area.width()), uint16_t(m_area.height())};
    xcb_poly_fill_rectangle(c, m_window, m_gc, 1, &all);
    // Waiting for this reply sends the queued requests and returns only once the server has
    // handled the fill. The reply itself is not needed.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

bool BareX11Window::exposed()
{
    bool any = false;
    // Reads on after a match, so that no old Expose is left for the next call. The 0x7f mask
    // strips the bit that marks events sent by another client.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get())) {
        any = any || (event->response_type & 0x7f) == XCB_EXPOSE;
        std::free(event);
    }
    return any;
}
