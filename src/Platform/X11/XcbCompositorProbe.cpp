/*
 * Asks the X server who owns the compositing manager's selection; a failed reply counts as no
 * owner. The overload without arguments opens a connection just for this question and answers
 * false when it cannot.
 */
#include "Platform/X11/XcbCompositorProbe.h"

#include "Platform/X11/XcbConnection.h"

#include <cstdlib>

namespace XcbCompositorProbe {

bool isCompositing()
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    return connection && isCompositing(*connection);
}

bool isCompositing(XcbConnection& connection)
{
    xcb_connection_t* c = connection.get();
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, connection.atom("_NET_WM_CM_S0")), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

}  // namespace XcbCompositorProbe
