/*
 * Tracks how windows leave the screen, with one record per top-level ancestor: whether it is gone
 * and which part of its area still waits to be redrawn. The watch must be made before the windows
 * are hidden, since it learns of their going only from events that arrive after the selection.
 * Both waits run the same loop, which passes events to handle() to update the records and then
 * tests a condition. Where drawing is not followed, the regions are emptied and the two conditions
 * come to the same.
 */
#include "Platform/X11/XcbWithdrawalWatch.h"

#include "Platform/X11/XcbCompositorProbe.h"
#include "Platform/X11/XcbConnection.h"

#include <algorithm>
#include <cstdlib>

#include <poll.h>
#include <xcb/damage.h>

namespace {

// The deleter is a function pointer, so it has to be given at construction; the helper below does
// that and deduces the reply type.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* pointer)
{
    return Reply<T>(pointer, &std::free);
}

// The window's ancestor that is a child of the root: the window itself, or the window manager's frame.
xcb_window_t topLevel(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root)
{
    // With a client inside a frame on the root, the first query moves up to the frame and the
    // second finds the root as its parent, so the frame is returned. A failed query returns the
    // window reached so far, and the climb ends after 16 levels.
    for (int depth = 0; depth < 16; ++depth) {
        const auto tree = reply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree || tree->parent == root || tree->parent == XCB_NONE)
            return window;
        window = tree->parent;
    }
    return window;
}

// Where a top-level window lies on the root window; empty when it is gone or not shown.
QRect shownGeometry(xcb_connection_t* connection, xcb_window_t window)
{
    const auto attributes = reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes || attributes->map_state == XCB_MAP_STATE_UNMAPPED)
        return {};
    const auto geometry = reply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry)
        return {};
    // X reports the size without the border, while x and y give the border's outer corner: a width
    // of 100 with a border of 2 covers 104 pixels.
    const int border = geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}

}  // namespace

std::unique_ptr<XcbWithdrawalWatch> XcbWithdrawalWatch::watch(const std::vector<xcb_window_t>& windows,
                                                               const QRect& area)
{
    std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection)
        return nullptr;
    xcb_connection_t* c = connection->get();
    std::unique_ptr<XcbWithdrawalWatch> result(new XcbWithdrawalWatch);
    QRegion covered;
    // Nothing ever draws what lies beyond the root window's edges.
    const QRect root(0, 0, connection->screen()->width_in_pixels, connection->screen()->height_in_pixels);
    // An empty area stands for the whole root window.
    const QRect interest = area.isEmpty() ? root : area.intersected(root);
    for (const xcb_window_t window : windows) {
        const xcb_window_t top = topLevel(c, window, connection->root());
        // Several windows may share one top-level ancestor, which needs only one record.
        if (std::any_of(result->m_watched.begin(), result->m_watched.end(),
                        [top](const Watched& watched) { return watched.window == top; }))
            continue;
        // Selected before the geometry is read: an unmapping after that read is always reported.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Each client has its own event mask on a window, so this selection leaves the window
        // manager's untouched.
        xcb_change_window_attributes(c, top, XCB_CW_EVENT_MASK, &mask);
        const QRect shown = shownGeometry(c, top);
        // A window that is not shown has nothing to withdraw. If none is shown, the list stays
        // empty and both waits succeed at once.
        if (shown.isEmpty())
            continue;
        const QRect part = shown.intersected(interest);
        // The part may be empty for a window outside the area; its unmapping is still awaited, but
        // no drawing.
        result->m_watched.push_back({top, QRegion(part), false});
        covered += part;
    }
    // Drawing is followed only where no compositor keeps the windows' pictures for itself.
    if (!covered.isEmpty() && !XcbCompositorProbe::isCompositing(*connection) && connection->hasExtension("DAMAGE")) {
        // DAMAGE requires the client to announce its version before it makes other requests.
        const auto version = reply(xcb_damage_query_version_reply(
            c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_damage_id);
        if (version && extension && extension->present) {
            result->m_damage = xcb_generate_id(c);
            // Damage on the root window includes drawing in the windows beneath it, in root
            // coordinates. Raw rectangles report each drawing operation, so no damage has to be
            // cleared for the next report to come.
            xcb_damage_create(c, result->m_damage, connection->root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            result->m_damageEvent = std::uint8_t(extension->first_event + XCB_DAMAGE_NOTIFY);
        }
    }
    // A zero id means that no drawing will be reported, so the regions are emptied; otherwise the
    // wait for them could end only by timeout.
    if (!result->m_damage) {
        for (Watched& watched : result->m_watched)
            watched.uncovered = QRegion();
    }
    // A round trip: the selections are in place before our windows are hidden.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    result->m_connection = std::move(connection);
    return result;
}

XcbWithdrawalWatch::~XcbWithdrawalWatch()
{
    if (m_connection && m_damage) {
        xcb_damage_destroy(m_connection->get(), m_damage);
        xcb_flush(m_connection->get());
    }
}

void XcbWithdrawalWatch::handle(const xcb_generic_event_t& event)
{
    // The top bit marks events sent by another client and is masked off to leave the type.
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
        const xcb_window_t window = type == XCB_UNMAP_NOTIFY
            ? reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window
            : reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        for (Watched& watched : m_watched) {
            if (watched.window == window)
                watched.gone = true;
        }
    } else if (m_damage && type == m_damageEvent) {
        // Only drawing after a window went counts for the part it covered: before, it was drawn under it.
        const auto& damage = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
        const QRect drawn(damage.area.x, damage.area.y, damage.area.width, damage.area.height);
        for (Watched& watched : m_watched) {
            // Drawing may come in pieces: of a 200x100 region, a 200x60 strip at the top leaves
            // 200x40, and the region is empty once that is drawn too.
            if (watched.gone)
                watched.uncovered -= drawn;
        }
    }
}

bool XcbWithdrawalWatch::isUnmapped() const
{
    return std::all_of(m_watched.begin(), m_watched.end(), [](const Watched& watched) { return watched.gone; });
}

bool XcbWithdrawalWatch::isConfirmed() const
{
    return std::all_of(m_watched.begin(), m_watched.end(),
                       [](const Watched& watched) { return watched.gone && watched.uncovered.isEmpty(); });
}

bool XcbWithdrawalWatch::waitUntilUnmapped(std::chrono::milliseconds bound)
{
    return waitUntil(&XcbWithdrawalWatch::isUnmapped, bound);
}

bool XcbWithdrawalWatch::waitUntilWithdrawn(std::chrono::milliseconds bound)
{
    return waitUntil(&XcbWithdrawalWatch::isConfirmed, bound);
}

bool XcbWithdrawalWatch::waitUntil(bool (XcbWithdrawalWatch::*confirmed)() const, std::chrono::milliseconds bound)
{
    using Clock = std::chrono::steady_clock;
    xcb_connection_t* c = m_connection->get();
    const Clock::time_point deadline = Clock::now() + bound;
    // Tested before any event is read, as the condition may already hold from an earlier wait or
    // an empty list.
    if ((this->*confirmed)())
        return true;
    for (;;) {
        // The queue must be drained before sleeping: events XCB has already read no longer make
        // the descriptor readable.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            handle(*event);
            free(event);
            if ((this->*confirmed)())
                return true;
        }
        // A broken connection delivers no more events, so waiting on would be pointless.
        if (xcb_connection_has_error(c))
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        // The result is not needed: after an event, an interruption or a timeout, the loop looks
        // at the queue again and recomputes the time left.
        pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&descriptor, 1, int(left.count()));
    }
}
