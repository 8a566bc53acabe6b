/*
 * Puts a window with known pixels on the X server and tells when those pixels have really arrived
 * there. The constructor uploads the image into a pixmap, makes that the window's background, sets
 * the properties and maps the window, but does not wait for it to show. So waitUntilShown() has to
 * come before anything that relies on a visible window; it compares what the server returns with
 * m_pattern. All requests go through the one connection opened by the constructor.
 */
#include "support/X11PatternWindow.h"

#include "Platform/X11/XcbConnection.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>

X11PatternWindow::X11PatternWindow(const Options& options, const QImage& image)
    : m_connection(XcbConnection::open())
    , m_options(options)
{
    // The counter is shared by all instances, so windows created one after another get different
    // generated patterns.
    static int seed = 0;
    ++seed;
    // A given image is stretched to the window's size without keeping its aspect ratio.
    // Format_RGB32 gives four bytes per pixel with the top byte 0xff, which both the upload and
    // showsPattern() count on.
    m_pattern = image.isNull() ? makePattern(options.geometry.size(), seed)
                               : image.scaled(options.geometry.size()).convertToFormat(QImage::Format_RGB32);
    if (!m_connection)
        return;
    xcb_connection_t* c = m_connection->get();
    xcb_screen_t* screen = m_connection->screen();
    m_pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, m_pixmap, screen->root, uint16_t(m_pattern.width()), uint16_t(m_pattern.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, m_pixmap, 0, nullptr);
    // Splits the upload into requests of at most 65536 pixels (256 KiB), or a single row if that
    // is wider. At 1920 x 1080 this gives 34 rows per request: 31 full ones and a last one of 26
    // rows.
    const int rowsPerRequest = std::max(1, int(65536 / std::max(1, m_pattern.width())));
    for (int y = 0; y < m_pattern.height(); y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, m_pattern.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, gc, uint16_t(m_pattern.width()), uint16_t(rows), 0,
            int16_t(y), 0, screen->root_depth, uint32_t(m_pattern.bytesPerLine() * rows), m_pattern.constScanLine(y));
    }
    xcb_free_gc(c, gc);

    m_window = xcb_generate_id(c);
    // The values must stand in the order of their mask bits, background pixmap before
    // override-redirect, whatever the order in the mask expression.
    const uint32_t values[] = {m_pixmap, options.overrideRedirect ? 1u : 0u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(options.geometry.x()),
        int16_t(options.geometry.y()), uint16_t(options.geometry.width()), uint16_t(options.geometry.height()), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    // WM_CLASS holds two strings, each ended by a null byte: instance first, then class. The
    // defaults give "vx-pattern", null, "VxPattern", null, 21 bytes in all.
    const QByteArray wmClass = options.instanceName.toLatin1() + '\0' + options.className.toLatin1() + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
        uint32_t(wmClass.size()), wmClass.constData());
    const QByteArray title = options.title.toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, m_connection->atom("_NET_WM_NAME"),
        m_connection->atom("UTF8_STRING"), 8, uint32_t(title.size()), title.constData());
    // Ask the window manager for exactly this size and position.
    uint32_t hints[18] = {};
    hints[0] = 1 | 2 | 16 | 32;  // USPosition, USSize, PMinSize, PMaxSize
    // Slots 5 and 6 are the minimum width and height, 7 and 8 the maximum; making them equal fixes
    // the size.
    hints[5] = hints[7] = uint32_t(options.geometry.width());
    hints[6] = hints[8] = uint32_t(options.geometry.height());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    // Mapping comes after the properties because a window manager reads class, title and size
    // hints when it takes the window over.
    xcb_map_window(c, m_window);
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c, m_window, XCB_CONFIG_WINDOW_STACK_MODE, above);
    xcb_flush(c);
}

X11PatternWindow::~X11PatternWindow()
{
    if (!m_connection)
        return;
    xcb_destroy_window(m_connection->get(), m_window);
    xcb_free_pixmap(m_connection->get(), m_pixmap);
    // The reply is of no interest, but waiting for it makes the server work through the two
    // requests before it. The window is therefore gone once the destructor returns, and a
    // following test does not meet it.
    std::free(xcb_get_input_focus_reply(m_connection->get(), xcb_get_input_focus(m_connection->get()), nullptr));
}

// Polls about every 20 ms and gives up with false after 30 seconds, or at once without a
// connection. Each round checks the map state, then the window manager's list, then the pixels, so
// the costly image request is made only when the cheaper checks have passed.
bool X11PatternWindow::waitUntilShown()
{
    if (!m_connection)
        return false;
    xcb_connection_t* c = m_connection->get();
    QElapsedTimer waited;
    waited.start();
    // Generous: a window manager on a busy machine may take a while to frame and show it.
    while (waited.elapsed() < 30000) {
        bool shown = false;
        xcb_get_window_attributes_reply_t* attributes
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_window), nullptr);
        shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        // Override-redirect windows bypass the window manager and do not appear in its list, so
        // for them the map state is enough.
        if (shown && !m_options.overrideRedirect) {
            xcb_get_property_reply_t* list = xcb_get_property_reply(c,
                xcb_get_property(c, 0, m_connection->root(), m_connection->atom("_NET_CLIENT_LIST_STACKING"),
                    XCB_ATOM_WINDOW, 0, 4096),
                nullptr);
            // Being viewable no longer counts from here: the window must be found in the list, and
            // a failed request or an empty list means another round.
            shown = false;
            if (list) {
                const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
                for (int i = 0; i < xcb_get_property_value_length(list) / 4; ++i)
                    shown = shown || windows[i] == m_window;
            }
            std::free(list);
        }
        // A window manager maps its frame around the window in steps: ready once the server shows the pattern.
        if (shown && showsPattern())
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Fetches the window's content and compares it with m_pattern, stopping at the first different
// pixel. waitUntilShown() calls it after checking the connection.
bool X11PatternWindow::showsPattern() const
{
    xcb_connection_t* c = m_connection->get();
    // The server answers with an error, here a null reply, when the window is not viewable or
    // reaches beyond the screen; that counts as not shown yet.
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, 0, 0, uint16_t(m_pattern.width()),
            uint16_t(m_pattern.height()), ~0u),
        nullptr);
    // The length check keeps the loop below from reading past the end of a shorter reply.
    bool same = reply && xcb_get_image_data_length(reply) >= int(m_pattern.sizeInBytes());
    if (same) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
        for (int y = 0; same && y < m_pattern.height(); ++y) {
            // The server's fourth byte is padding with no defined value, so it is set to 0xff to
            // match the pattern's.
            const auto* row = reinterpret_cast<const uint32_t*>(m_pattern.constScanLine(y));
            for (int x = 0; same && x < m_pattern.width(); ++x)
                same = (pixels[y * m_pattern.width() + x] | 0xff000000u) == row[x];
        }
    }
    std::free(reply);
    return same;
}

QRect X11PatternWindow::rootGeometry() const
{
    xcb_connection_t* c = m_connection->get();
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, m_window), nullptr);
    // The geometry reply gives a position relative to the parent, which is the frame once a window
    // manager has reparented the window. Translating the point (0, 0) to the root gives the true
    // place; if either request fails, the result is a null rectangle.
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, m_window, m_connection->root(), 0, 0), nullptr);
    QRect result;
    if (geometry && origin)
        result = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(origin);
    return result;
}

QImage X11PatternWindow::makePattern(const QSize& size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Each channel wraps at 256 and the seed shifts red and blue. For x = 100, y = 60, seed =
        // 1: red is 340 & 255 = 84, green 300 & 255 = 44, blue 88 + 17 = 105.
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb((x * 3 + seed * 40) & 0xff, (y * 5) & 0xff, ((x ^ y) + seed * 17) & 0xff);
    }
    return image;
}
