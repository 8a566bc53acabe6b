#include "Platform/X11/XcbWindowRepaint.h"

#include "Platform/X11/XcbConnection.h"

#include <poll.h>
#include <xcb/damage.h>

#include <algorithm>
#include <cstdlib>

namespace {

// How long a client that has begun to draw may pause before its answer counts as complete: it draws an Expose's
// answer in one go, so a gap this long means it drew only part of the window (the rest was kept by the server).
constexpr std::chrono::milliseconds drawingPause {15};

}  // namespace

std::unique_ptr<XcbWindowRepaint> XcbWindowRepaint::watch(xcb_window_t window, const QSize& size)
{
    std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection || !connection->hasExtension("DAMAGE"))
        return nullptr;
    xcb_connection_t* c = connection->get();
    xcb_damage_query_version_reply_t* version = xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr);
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_damage_id);
    const bool usable = version && extension && extension->present;
    std::free(version);
    if (!usable)
        return nullptr;
    std::unique_ptr<XcbWindowRepaint> result(new XcbWindowRepaint);
    result->m_window = window;
    result->m_size = size;
    result->m_undrawn = QRegion(QRect(QPoint(0, 0), size));
    const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    result->m_damage = xcb_generate_id(c);
    xcb_damage_create(c, result->m_damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    result->m_damageEvent = std::uint8_t(extension->first_event + XCB_DAMAGE_NOTIFY);
    // A round trip: the selections are in place before the exposures are caused on another connection.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    result->m_connection = std::move(connection);
    return result;
}

XcbWindowRepaint::~XcbWindowRepaint()
{
    xcb_connection_t* c = m_connection->get();
    xcb_damage_destroy(c, m_damage);
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(c, m_window, XCB_CW_EVENT_MASK, &none);
    xcb_flush(c);
}

void XcbWindowRepaint::handle(const xcb_generic_event_t& event)
{
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == XCB_EXPOSE && reinterpret_cast<const xcb_expose_event_t&>(event).window == m_window) {
        // Drawing before an Expose is the server's own (the background it paints): the client's answer follows.
        m_exposed = true;
        m_drewSinceExposed = false;
        m_undrawn = QRegion(QRect(QPoint(0, 0), m_size));
    } else if (type == m_damageEvent && m_exposed) {
        const auto& damage = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
        m_undrawn -= QRect(damage.area.x, damage.area.y, damage.area.width, damage.area.height);
        m_drewSinceExposed = true;
    }
}

bool XcbWindowRepaint::isRepainted() const
{
    return m_exposed && m_undrawn.isEmpty();
}

bool XcbWindowRepaint::waitUntilRepainted(std::chrono::milliseconds bound)
{
    using Clock = std::chrono::steady_clock;
    xcb_connection_t* c = m_connection->get();
    const Clock::time_point deadline = Clock::now() + bound;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            handle(*event);
            std::free(event);
        }
        if (isRepainted())
            return true;
        if (xcb_connection_has_error(c))
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        // Once the client has begun to answer, a pause in its drawing ends the wait.
        const auto wait = m_drewSinceExposed ? std::min(left, drawingPause) : left;
        pollfd descriptor {xcb_get_file_descriptor(c), POLLIN, 0};
        if (::poll(&descriptor, 1, int(wait.count())) == 0 && m_drewSinceExposed)
            return true;
    }
}
