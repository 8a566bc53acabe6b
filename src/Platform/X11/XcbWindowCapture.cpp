/*
 * Reads a window's pixels from its off-screen pixmap, so that parts covered by other windows can
 * be captured too. The pixmap belongs to the top-level ancestor, so `grab` finds that first, then
 * the window's offset inside it, names the pixmap and copies it band by band into an image. If the
 * pixmap cannot be named at first, `grab` redirects the top-level itself for the duration and has
 * the window repainted. A failure gives a null image, and a reason if the caller wants one.
 */
#include "Platform/X11/XcbWindowCapture.h"

#include "Platform/LogCategories.h"
#include "Platform/X11/XcbConnection.h"
#include "Platform/X11/XcbWindowRepaint.h"

#include <xcb/composite.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace XcbWindowCapture {
namespace {

// How long a window that was just redirected gets to repaint what was covered. Clients answer Expose in a
// frame or two; this bound is for one that never does (or a very busy machine).
constexpr auto repaintBound = std::chrono::milliseconds(500);

// The child of the root that holds `window` (its window manager frame, or the window itself).
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t window)
{
    // Climbs until the parent is the root: with root, frame and client nested in that order, it
    // starts at the client and returns the frame. A missing reply, as when the window was closed
    // meanwhile, gives XCB_NONE, and so does running out of the 64 steps.
    xcb_window_t current = window;
    for (int depth = 0; depth < 64; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr);
        if (!tree)
            return XCB_NONE;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_NONE)
            return current;
        current = parent;
    }
    return XCB_NONE;
}

bool namePixmap(xcb_connection_t* c, xcb_window_t window, xcb_pixmap_t pixmap)
{
    // The server refuses this for a window that is not redirected, which is how `grab` finds out
    // that it must redirect.
    xcb_generic_error_t* error = xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap));
    std::free(error);
    return error == nullptr;
}

void roundTrip(xcb_connection_t* c)
{
    // The server handles a connection's requests in order, so this reply means the earlier ones
    // were processed.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace

QImage grab(XcbConnection& connection, xcb_window_t window, const QSize& size, QString* reason)
{
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return QImage();
    };
    xcb_connection_t* c = connection.get();
    if (!connection.hasExtension("Composite"))
        return fail(QStringLiteral("the X server has no Composite extension"));
    // Composite expects a client to negotiate the version before its other requests; the reply
    // itself is not used.
    std::free(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
    if (size.isEmpty())
        return fail(QStringLiteral("the window has no size"));

    const xcb_window_t top = topLevelOf(c, connection.root(), window);
    if (top == XCB_NONE)
        return fail(QStringLiteral("the window is gone"));
    xcb_translate_coordinates_reply_t* offset =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, top, 0, 0), nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr);
    if (!offset || !geometry) {
        std::free(offset);
        std::free(geometry);
        return fail(QStringLiteral("the window is gone"));
    }
    // Where the window lies in the top-level's pixmap: at offset (4, 30), the image's row 100 is
    // read from y 130.
    const QPoint origin(offset->dst_x, offset->dst_y);
    const int depth = geometry->depth;
    std::free(offset);
    std::free(geometry);
    // The copy below takes each pixel as 4 bytes, which other depths need not use.
    if (depth != 24 && depth != 32)
        return fail(QStringLiteral("the window has depth %1").arg(depth));

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    bool redirectedHere = false;
    if (!namePixmap(c, top, pixmap)) {
        // Not redirected by a compositing manager: redirect it now, and let the covered parts be repainted.
        xcb_generic_error_t* error = xcb_request_check(
            c, xcb_composite_redirect_window_checked(c, top, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
        if (error) {
            std::free(error);
            return fail(QStringLiteral("the window cannot be redirected"));
        }
        redirectedHere = true;
        // The watch starts before the clear, so that a quick repaint is not missed. A width and
        // height of 0 clear the whole window, and the 1 asks for the Expose events that make the
        // client draw again.
        const std::unique_ptr<XcbWindowRepaint> repaint = XcbWindowRepaint::watch(window, size);
        xcb_clear_area(c, 1, window, 0, 0, 0, 0);
        roundTrip(c);
        if (repaint && !repaint->waitUntilRepainted(repaintBound))
            qCInfo(lcCapture) << "window" << window << "did not repaint within" << repaintBound.count() << "ms";
        roundTrip(c);
        // The failed first attempt created no pixmap, so the same id can be used again.
        if (!namePixmap(c, top, pixmap)) {
            xcb_composite_unredirect_window(c, top, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            xcb_flush(c);
            return fail(QStringLiteral("the window's pixmap cannot be named"));
        }
    }

    QImage image(size, QImage::Format_RGB32);
    QString readError;
    const uint32_t maximumBytes = xcb_get_maximum_request_length(c) * 4u;
    // The maximum length counts 4-byte units. At 65535 units and a width of 1920, (262140 - 64) /
    // 7680 gives 34 rows, so 1080 rows take 31 full bands and one of 26. At least one row is read
    // at a time, so the loop advances even for a very wide window.
    const int bandRows = std::max(1, int(std::min<uint64_t>(uint64_t(size.height()),
                                                            (maximumBytes - 64) / (uint64_t(size.width()) * 4))));
    for (int top_ = 0; top_ < size.height() && readError.isEmpty(); top_ += bandRows) {
        const int rows = std::min(bandRows, size.height() - top_);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, int16_t(origin.x()), int16_t(origin.y() + top_),
                          uint16_t(size.width()), uint16_t(rows), ~0u),
            nullptr);
        if (!reply || xcb_get_image_data_length(reply) < int64_t(size.width()) * rows * 4) {
            // Noted rather than returned, because the pixmap and the redirection must still be
            // released after the loop.
            readError = QStringLiteral("the window's pixels cannot be read");
        } else {
            const uint8_t* data = xcb_get_image_data(reply);
            for (int y = 0; y < rows; ++y) {
                const auto* from = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(size.width()) * 4);
                auto* to = reinterpret_cast<uint32_t*>(image.scanLine(top_ + y));
                // RGB32 wants 0xff in the top byte, which the server's pixels need not have:
                // 0x00123456 becomes 0xff123456.
                for (int x = 0; x < size.width(); ++x)
                    to[x] = from[x] | 0xff000000u;
            }
        }
        std::free(reply);
    }
    xcb_free_pixmap(c, pixmap);
    if (redirectedHere)
        xcb_composite_unredirect_window(c, top, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(c);
    if (!readError.isEmpty())
        return fail(readError);
    return image;
}

}  // namespace XcbWindowCapture
