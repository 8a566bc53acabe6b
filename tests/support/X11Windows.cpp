/*
 * Reads the windows of a process from the X server by walking the window tree and comparing each
 * window's _NET_WM_PID. The public functions open a connection of their own for each call, so they
 * keep no state and every result is a snapshot that may be outdated at once. describe() turns a
 * window id into an X11Window for both the tree walk and refreshed(). Windows can vanish between
 * two requests, so a missing reply leads to empty or default values, not to an error.
 */
#include "support/X11Windows.h"

#include "Platform/X11/XcbConnection.h"

#include <xcb/shape.h>

#include <cstdlib>
#include <memory>

namespace {

// xcb allocates replies with malloc, so they must be released with free and not with delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// Returns an empty array when the request fails, the property is not set or it has another type
// than asked for. The length 4096 counts 32-bit units, so at most 16384 bytes come back.
QByteArray propertyBytes(XcbConnection& x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    auto reply = owned(xcb_get_property_reply(x.get(), xcb_get_property(x.get(), 0, window, property, type, 0, 4096),
                                              nullptr));
    if (!reply || reply->type == XCB_NONE)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Gives 0 for a window without a process id, so callers can only look for real, non-zero ids.
qint64 windowPid(XcbConnection& x, xcb_window_t window)
{
    const QByteArray bytes = propertyBytes(x, window, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (bytes.size() < 4)
        return 0;
    return *reinterpret_cast<const uint32_t*>(bytes.constData());
}

// Asks for each group of values separately; where a request fails, those fields keep their
// defaults and the others are still filled in.
X11Window describe(XcbConnection& x, xcb_window_t window, xcb_window_t parent)
{
    X11Window found;
    found.id = window;
    found.parent = parent;
    found.parentIsRoot = parent == x.root();
    auto attributes = owned(xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), window), nullptr));
    if (attributes) {
        found.overrideRedirect = attributes->override_redirect;
        found.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    auto geometry = owned(xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), window), nullptr));
    // Position comes from the translation to root coordinates, since the geometry reply is
    // relative to the parent.
    auto origin = owned(xcb_translate_coordinates_reply(
        x.get(), xcb_translate_coordinates(x.get(), window, x.root(), 0, 0), nullptr));
    if (geometry && origin)
        found.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    QByteArray title = propertyBytes(x, window, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"));
    if (title.isEmpty())
        title = propertyBytes(x, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    found.title = QString::fromUtf8(title);
    const QList<QByteArray> classParts = propertyBytes(x, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    // Splitting "name", null, "Class", null gives three parts, with the class at index 1. An
    // absent property gives a single empty part and leaves className empty.
    if (classParts.size() > 1)
        found.className = QString::fromUtf8(classParts.at(1));
    return found;
}

// Visits the tree depth first and adds a window before its descendants. It goes on below a match
// too, so a child that carries the same process id gets an entry of its own.
void collect(XcbConnection& x, xcb_window_t window, xcb_window_t parent, qint64 pid, QList<X11Window>& found)
{
    if (window != x.root() && windowPid(x, window) == pid)
        found.append(describe(x, window, parent));
    auto tree = owned(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), window), nullptr));
    // The window may have been destroyed since its parent listed it; only this branch is then
    // skipped.
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        collect(x, children[i], window, pid, found);
}

}  // namespace

namespace X11Windows {

QList<X11Window> ofProcess(qint64 pid)
{
    QList<X11Window> found;
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection)
        return found;
    // The root has no parent to pass, and collect() never describes the root itself, so XCB_NONE
    // does not reach a result.
    collect(*connection, connection->root(), XCB_NONE, pid, found);
    return found;
}

QList<X11Window> viewable(qint64 pid, const std::function<bool(const X11Window&)>& accept)
{
    QList<X11Window> shown;
    for (const X11Window& window : ofProcess(pid)) {
        // `accept` is asked only about viewable windows; an empty function takes them all.
        if (window.viewable && (!accept || accept(window)))
            shown.append(window);
    }
    return shown;
}

X11Window refreshed(uint32_t id)
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection)
        return {};
    XcbConnection& x = *connection;
    // This one request shows whether the window still exists and also gives its present parent.
    auto tree = owned(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), id), nullptr));
    if (!tree)
        return {};
    return describe(x, id, tree->parent);
}

std::optional<QRect> visibleFrame(uint32_t id)
{
    const X11Window window = refreshed(id);
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (window.id == 0 || !connection)
        return std::nullopt;
    const QByteArray extents = propertyBytes(*connection, id, connection->atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    // Four 32-bit values are needed, 16 bytes; anything shorter counts as no frame told.
    if (extents.size() < 16)
        return std::nullopt;
    const auto* sides = reinterpret_cast<const uint32_t*>(extents.constData());  // left, right, top, bottom
    // Left and top move outwards by negative offsets. A client at (100, 100) of 800 x 600 with
    // extents 1, 1, 30, 1 gives a frame at (99, 70) of 802 x 631.
    return window.geometry.adjusted(-int(sides[0]), -int(sides[2]), int(sides[1]), int(sides[3]));
}

QRegion shape(uint32_t id)
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection)
        return {};
    auto reply = owned(xcb_shape_get_rectangles_reply(
        connection->get(), xcb_shape_get_rectangles(connection->get(), id, XCB_SHAPE_SK_BOUNDING), nullptr));
    if (!reply)
        return {};
    // The server describes the shape as a list of rectangles, which are united here into one
    // region.
    QRegion region;
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        region += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    return region;
}

// Compares the size only, not the position; a window of 1920 x 1050 that leaves room for a panel
// does not count.
bool coversTheScreen(const X11Window& window)
{
    return window.geometry.width() >= 1920 && window.geometry.height() >= 1080;
}

}  // namespace X11Windows
