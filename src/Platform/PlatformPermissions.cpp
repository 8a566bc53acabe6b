#include "Platform/PlatformPermissions.h"

#include "Platform/X11/XcbConnection.h"

#include <cstdlib>

namespace PlatformPermissions {

bool screenCaptureGranted()
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection)
        return false;
    xcb_connection_t* c = connection->get();
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection->root(), 0, 0, 1, 1, ~0u), &error);
    const bool readable = reply && !error && xcb_get_image_data_length(reply) > 0;
    std::free(reply);
    std::free(error);
    return readable;
}

bool accessibilityTrusted()
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    return connection && connection->hasExtension("XTEST");
}

}  // namespace PlatformPermissions
