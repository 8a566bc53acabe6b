/*
 * Builds the window list in two passes over one connection: the first sends the requests for every
 * candidate window and keeps the cookies, the second collects the replies in the same order and
 * turns them into records. The candidates are the window manager's stacking list or, when that is
 * empty, the root's children, and which of the two it was decides how strictly the second pass
 * filters. A window that yields no pid from its property costs a further round trip through
 * X-Resource. Naming the application works on a finished record and needs no connection.
 */
#include "Platform/X11/XcbWindowList.h"

#include "Platform/X11/XcbConnection.h"

#include <QFile>

#include <xcb/res.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace XcbWindowList {
namespace {

// XCB hands out replies allocated with malloc, so they must go back through free and not delete.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Only sends the request; the cookie must be passed to propertyReply to get the value. The length
// counts 32-bit units, so the default of 1024 reads at most 4096 bytes and a longer value arrives
// cut off. The first 0 leaves the property in place after reading.
xcb_get_property_cookie_t requestProperty(XcbConnection& connection, xcb_window_t window, xcb_atom_t property,
    xcb_atom_t type, uint32_t longLength = 1024)
{
    return xcb_get_property(connection.get(), 0, window, property, type, 0, longLength);
}

// Waits for the reply if it has not arrived yet. With no place given for the error, XCB discards
// it, so a window that is gone shows up as a null reply.
Reply<xcb_get_property_reply_t> propertyReply(XcbConnection& connection, xcb_get_property_cookie_t cookie)
{
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(connection.get(), cookie, nullptr));
}

QList<xcb_atom_t> atomList(const xcb_get_property_reply_t* reply)
{
    QList<xcb_atom_t> atoms;
    // A property that does not exist still gets a reply, with format 0, so this test covers the
    // absent property as well as the failed request.
    if (!reply || reply->format != 32)
        return atoms;
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The length is in bytes: 12 bytes make 3 atoms.
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count; ++i)
        atoms << values[i];
    return atoms;
}

QByteArray bytes(const xcb_get_property_reply_t* reply)
{
    // The bytes are copied with their explicit length, so zero bytes inside the value survive;
    // splitting WM_CLASS depends on that.
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
}

// Stacking order from the window manager, bottom to top; empty without one.
QList<xcb_window_t> managedStack(XcbConnection& connection)
{
    // 65536 units leave room for as many window ids, since each takes one 32-bit unit; the default
    // would cut the list at 1024.
    auto reply = propertyReply(connection,
        requestProperty(connection, connection.root(), connection.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 65536));
    QList<xcb_window_t> windows;
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            windows << values[i];
    }
    return windows;
}

// QueryTree also lists children bottom to top, so the caller can reverse this list and the managed
// one alike.
QList<xcb_window_t> rootChildren(XcbConnection& connection)
{
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), connection.root()), nullptr));
    QList<xcb_window_t> windows;
    if (!tree)
        return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        windows << children[i];
    return windows;
}

// Cookies of one window between the two passes. It is filled by position in windows(), so the
// order of the fields must match the order of the requests there.
struct PendingWindow {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t wmClass, netName, wmName, pid, state, type;
};

}  // namespace

qint64 clientPid(XcbConnection& connection, xcb_window_t window)
{
    // Remembered per thread: -1 means not asked yet, then 0 or 1 holds the answer from the first
    // connection used on this thread.
    static thread_local int available = -1;
    if (available < 0)
        available = connection.hasExtension("X-Resource") ? 1 : 0;
    if (!available)
        return 0;
    // Any resource id names the client that owns it, so the window itself serves as the key; the
    // mask limits the answer to the process id.
    xcb_res_client_id_spec_t spec {window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    Reply<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(connection.get(), xcb_res_query_client_ids(connection.get(), 1, &spec), nullptr));
    if (!reply)
        return 0;
    // Entries vary in size, so only the iterator's own step finds the next one. The mask and
    // length are checked before the value is read, because an entry may be of another kind or
    // carry no value.
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && xcb_res_client_id_value_value_length(it.data) >= 1)
            return qint64(*xcb_res_client_id_value_value(it.data));
    }
    return 0;
}

QList<XcbWindowInfo> windows(XcbConnection& connection)
{
    QList<xcb_window_t> stack = managedStack(connection);
    // Remembered because the root's children need filtering that the window manager has already
    // done for its own list.
    const bool managed = !stack.isEmpty();
    if (!managed)
        stack = rootChildren(connection);
    std::reverse(stack.begin(), stack.end());  // front to back

    const xcb_atom_t utf8 = connection.atom("UTF8_STRING");
    // Send every request first, then read the replies: one round trip for the whole list.
    std::vector<PendingWindow> pending;
    pending.reserve(size_t(stack.size()));
    for (const xcb_window_t window : stack) {
        // Translating the point (0, 0) gives the window's corner on the root window at whatever
        // depth it is nested. WM_NAME is asked for with any type, since clients store it in more
        // than one encoding, whereas the other properties have a fixed type.
        pending.push_back({window, xcb_get_window_attributes(connection.get(), window),
            xcb_get_geometry(connection.get(), window),
            xcb_translate_coordinates(connection.get(), window, connection.root(), 0, 0),
            requestProperty(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
            requestProperty(connection, window, connection.atom("_NET_WM_NAME"), utf8),
            requestProperty(connection, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY),
            requestProperty(connection, window, connection.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL),
            requestProperty(connection, window, connection.atom("_NET_WM_STATE"), XCB_ATOM_ATOM),
            requestProperty(connection, window, connection.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM)});
    }
    const xcb_atom_t hiddenState = connection.atom("_NET_WM_STATE_HIDDEN");
    const xcb_atom_t aboveState = connection.atom("_NET_WM_STATE_ABOVE");
    const xcb_atom_t belowState = connection.atom("_NET_WM_STATE_BELOW");
    const QList<xcb_atom_t> ordinaryTypes {connection.atom("_NET_WM_WINDOW_TYPE_NORMAL"),
        connection.atom("_NET_WM_WINDOW_TYPE_DIALOG"), connection.atom("_NET_WM_WINDOW_TYPE_UTILITY")};
    // A window's types come in order of preference, and a window manager takes the first one it knows: vendor types
    // before them (Qt puts _KDE_NET_WM_WINDOW_TYPE_OVERRIDE first for its frameless windows) are passed over.
    QList<xcb_atom_t> standardTypes = ordinaryTypes;
    // These types are recognised so that the search below stops at them, but they do not count as
    // ordinary.
    for (const char* name : {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_TOOLBAR",
                             "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_SPLASH",
                             "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                             "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                             "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND"})
        standardTypes << connection.atom(name);

    QList<XcbWindowInfo> result;
    for (const PendingWindow& request : pending) {
        // All nine replies are collected before the first skip, because a reply that nobody
        // fetches would stay queued in the connection.
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection.get(), request.attributes, nullptr));
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection.get(), request.geometry, nullptr));
        Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(connection.get(), request.origin, nullptr));
        auto wmClass = propertyReply(connection, request.wmClass);
        auto netName = propertyReply(connection, request.netName);
        auto wmName = propertyReply(connection, request.wmName);
        auto pid = propertyReply(connection, request.pid);
        auto state = propertyReply(connection, request.state);
        auto type = propertyReply(connection, request.type);
        if (!attributes || !geometry || !origin)
            continue;  // the window went away meanwhile
        // An input-only window has no pixels, so there is nothing of it to show.
        if (attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        XcbWindowInfo info;
        info.window = request.window;
        info.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        info.overrideRedirect = attributes->override_redirect;
        // The root's children include menus and tooltips, which bypass the window manager, and
        // windows that are not mapped. In the managed list such windows stay, and only their flags
        // tell.
        if (!managed && (!info.viewable || info.overrideRedirect))
            continue;
        // The geometry's own x and y are relative to the parent, which may be a frame, so only its
        // size is used.
        info.bounds = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        // WM_CLASS holds two zero-terminated strings, instance first: "Navigator\0Firefox\0"
        // splits into "Navigator", "Firefox" and an empty rest. value() gives an empty string
        // where a part is missing.
        const QList<QByteArray> classParts = bytes(wmClass.get()).split('\0');
        info.instanceName = QString::fromLocal8Bit(classParts.value(0));
        info.className = QString::fromLocal8Bit(classParts.value(1));
        const QByteArray netTitle = bytes(netName.get());
        info.title = !netTitle.isEmpty() ? QString::fromUtf8(netTitle) : QString::fromLocal8Bit(bytes(wmName.get()));
        // The length check makes sure one whole 32-bit number is there before it is read.
        if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
            info.pid = *static_cast<const uint32_t*>(xcb_get_property_value(pid.get()));
        if (info.pid == 0)
            info.pid = clientPid(connection, request.window);
        const QList<xcb_atom_t> states = atomList(state.get());
        info.hidden = states.contains(hiddenState);
        const QList<xcb_atom_t> types = atomList(type.get());
        // Takes the first type in the window's order that is standard. With a vendor type, then
        // DOCK, then NORMAL, the search stops at DOCK and the window is not ordinary; with a
        // vendor type, then NORMAL, it is. A window with no standard type counts as ordinary.
        const auto known = std::find_if(types.begin(), types.end(),
                                        [&](xcb_atom_t each) { return standardTypes.contains(each); });
        const bool ordinaryType = known == types.end() || ordinaryTypes.contains(*known);
        info.ordinaryLayer = ordinaryType && !info.overrideRedirect && !states.contains(aboveState)
            && !states.contains(belowState);
        result << info;
    }
    return result;
}

QString applicationName(const XcbWindowInfo& window)
{
    if (!window.className.isEmpty())
        return window.className;
    if (!window.instanceName.isEmpty())
        return window.instanceName;
    if (window.pid > 0) {
        // The kernel ends this name with a newline, which trimmed() removes. A process that has
        // ended leaves no file to open, and the name stays empty.
        QFile comm(QStringLiteral("/proc/%1/comm").arg(window.pid));
        if (comm.open(QIODevice::ReadOnly))
            return QString::fromLocal8Bit(comm.readAll()).trimmed();
    }
    return {};
}

}  // namespace XcbWindowList
