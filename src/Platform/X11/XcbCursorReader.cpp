/*
 * Asks the X server through XFixes for the pointer's image and returns it with the root-window
 * position of its top-left pixel, or nothing when the extension, the reply or the pixels are not
 * there. The first call to current() negotiates the extension and keeps the outcome for later
 * calls.
 */
#include "Platform/X11/XcbCursorReader.h"

#include "Platform/X11/XcbConnection.h"

#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>

XcbCursorReader::XcbCursorReader(std::unique_ptr<XcbConnection> connection)
    : m_connection(std::move(connection))
{
}

XcbCursorReader::~XcbCursorReader() = default;

std::optional<CursorImage> XcbCursorReader::current()
{
    XcbConnection& connection = *m_connection;
    int& negotiated = m_negotiated;
    if (negotiated < 0) {
        // Set before asking, so a missing extension is remembered too and is not looked up again
        // on the next call.
        negotiated = 0;
        if (connection.hasExtension("XFIXES")) {
            xcb_xfixes_query_version_reply_t* version = xcb_xfixes_query_version_reply(
                connection.get(), xcb_xfixes_query_version(connection.get(), 4, 0), nullptr);
            negotiated = version ? 1 : 0;
            std::free(version);
        }
    }
    if (!negotiated)
        return std::nullopt;
    xcb_xfixes_get_cursor_image_reply_t* reply = xcb_xfixes_get_cursor_image_reply(
        connection.get(), xcb_xfixes_get_cursor_image(connection.get()), nullptr);
    if (!reply)
        return std::nullopt;
    CursorImage cursor;
    // The length check keeps the row copies below inside the reply's pixel data.
    if (reply->width > 0 && reply->height > 0
        && xcb_xfixes_get_cursor_image_cursor_image_length(reply) >= int(reply->width) * int(reply->height)) {
        // XFixes hands out premultiplied 32-bit ARGB words, which is exactly Qt's premultiplied layout.
        QImage image(reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
        const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply);
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(image.scanLine(y), pixels + y * reply->width, size_t(reply->width) * 4);
        cursor.image = image;
        // The reply's position is that of the hotspot: a pointer at 100,50 with its hotspot at 4,3
        // gives a top-left of 96,47.
        cursor.topLeft = QPoint(reply->x - reply->xhot, reply->y - reply->yhot);
    }
    std::free(reply);
    if (cursor.image.isNull())
        return std::nullopt;
    return cursor;
}
