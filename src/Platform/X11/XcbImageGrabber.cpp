/*
 * Reads rectangles of the X root window into Format_RGB32 images. grab() wraps grabInto(), which
 * goes through a pooled shared-memory segment when memory is kept for reuse and the pixels need no
 * conversion, and otherwise, or when that fails, reads bands over the socket. grabStreamFrame()
 * instead returns an image lying directly over a segment and has no socket fallback of its own.
 * The pixel layout, read once in the constructor, decides which of these ways is open. Both
 * shared-memory ways depend on m_shmAvailable, which stays false once it has become false.
 */
#include "Platform/X11/XcbImageGrabber.h"

#include "Platform/X11/XcbConnection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace {

// Raw X pixels leave the unused top byte at 0, while Format_RGB32 promises 0xff there.
void copyOpaque(const uint8_t* source, int sourceStride, QImage& target)
{
    const int width = target.width();
    const int height = target.height();
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(source + size_t(y) * size_t(sourceStride));
        auto* to = reinterpret_cast<uint32_t*>(target.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = from[x] | 0xff000000u;
    }
}

}  // namespace

// Takes the pixel size and row padding from the server's format for the root depth, and the colour
// masks from the root visual. The masks are set only for a TrueColor visual and otherwise keep
// their defaults.
XcbPixelLayout XcbPixelLayout::ofRoot(XcbConnection& connection)
{
    XcbPixelLayout layout;
    xcb_screen_t* screen = connection.screen();
    layout.depth = screen->root_depth;
    const xcb_setup_t* setup = xcb_get_setup(connection.get());
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth) {
            layout.bitsPerPixel = it.data->bits_per_pixel;
            layout.scanlinePad = it.data->scanline_pad;
        }
    }
    layout.serverLittleEndian = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual && visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                layout.redMask = visuals.data->red_mask;
                layout.greenMask = visuals.data->green_mask;
                layout.blueMask = visuals.data->blue_mask;
            }
        }
    }
    return layout;
}

// True when a pixel read as a native 32-bit word already has Format_RGB32's colour positions. The
// byte orders must agree because copyOpaque() reads whole words without swapping.
bool XcbPixelLayout::isBgrx() const
{
    return (depth == 24 || depth == 32) && bitsPerPixel == 32 && redMask == 0xff0000 && greenMask == 0xff00
        && blueMask == 0xff && serverLittleEndian == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
}

// convertRows() knows only pixels of 2 and 4 bytes. The masks must not be 0, since a channel of no
// bits would make eightBits() divide by zero.
bool XcbPixelLayout::isConvertible() const
{
    return (bitsPerPixel == 16 || bitsPerPixel == 32) && redMask && greenMask && blueMask;
}

// Rounds a row up to the server's padding unit, in bits. Five pixels of 16 bits are 80 bits, which
// a pad of 32 raises to 96, so the row takes 12 bytes.
int XcbPixelLayout::bytesPerLine(int width) const
{
    const int pad = scanlinePad > 0 ? scanlinePad : 32;
    return int(((qint64(width) * bitsPerPixel + pad - 1) / pad) * pad / 8);
}

void XcbPixelLayout::convertRows(const uint8_t* source, int sourceStride, QImage& target) const
{
    // One channel of a mask (e.g. 5, 6 or 10 bits) widened or narrowed to 8 bits.
    struct Channel
    {
        int shift = 0;
        int bits = 0;
        explicit Channel(uint32_t mask)
        {
            // The trailing zeros give the shift and the run of ones the width: 0x07e0 yields shift
            // 5 and 6 bits.
            while (mask && !(mask & 1u)) {
                mask >>= 1;
                ++shift;
            }
            while (mask & 1u) {
                mask >>= 1;
                ++bits;
            }
        }
        uint32_t eightBits(uint32_t pixel) const
        {
            const uint32_t value = (pixel >> shift) & ((1u << bits) - 1u);
            // Wider channels keep their top 8 bits, so 1023 in a 10-bit channel becomes 1023 >> 2
            // = 255.
            if (bits >= 8)
                return value >> (bits - 8);
            // Scales so that the largest value maps to 255, with half the divisor added to round.
            // In 5 bits, 16 gives (4080 + 15) / 31 = 132 and 31 gives 255.
            return (value * 255u + ((1u << bits) - 1u) / 2u) / ((1u << bits) - 1u);
        }
    };
    const Channel red(redMask), green(greenMask), blue(blueMask);
    for (int y = 0; y < target.height(); ++y) {
        const uint8_t* row = source + size_t(y) * size_t(sourceStride);
        auto* to = reinterpret_cast<uint32_t*>(target.scanLine(y));
        for (int x = 0; x < target.width(); ++x) {
            uint32_t pixel = 0;
            // The pixel is put together byte by byte in the server's order, so the result does not
            // depend on this machine's order.
            if (bitsPerPixel == 16) {
                const uint8_t* p = row + size_t(x) * 2;
                pixel = serverLittleEndian ? uint32_t(p[0] | (p[1] << 8)) : uint32_t((p[0] << 8) | p[1]);
            } else {
                const uint8_t* p = row + size_t(x) * 4;
                pixel = serverLittleEndian ? uint32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24))
                                           : uint32_t((uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
            }
            to[x] = 0xff000000u | (red.eightBits(pixel) << 16) | (green.eightBits(pixel) << 8) | blue.eightBits(pixel);
        }
    }
}


XcbImageGrabber::XcbImageGrabber(XcbConnection& connection)
    : m_connection(connection)
    , m_segments(connection, 0)
    , m_frameSegments(connection)
{
    m_layout = XcbPixelLayout::ofRoot(connection);
    if (connection.hasExtension("MIT-SHM")) {
        xcb_shm_query_version_reply_t* version
            = xcb_shm_query_version_reply(connection.get(), xcb_shm_query_version(connection.get()), nullptr);
        // A reply shows only that the server knows the extension. Whether it can attach our memory
        // turns out at the first segment taken.
        m_shmAvailable = version != nullptr;
        std::free(version);
    }
}

XcbImageGrabber::~XcbImageGrabber() = default;

// Besides the pool's budget this selects the way grabInto() reads: without kept memory it goes
// straight to the socket.
void XcbImageGrabber::setKeepsMemoryForReuse(bool keeps)
{
    m_keepsMemory = keeps;
    m_segments.setKeptBytes(keeps ? keptSegmentBytes : 0);
}

QImage XcbImageGrabber::grab(const QRect& rect, QString* error)
{
    QImage image;
    if (!grabInto(rect, image, error))
        return {};
    return image;
}

// Checks the pixel layout and that the rectangle lies wholly on the screen, as the server refuses
// to read a root window beyond its edges. QRect::right() is the last column inside, so on a screen
// 1920 wide 1919 passes and 1920 does not.
bool XcbImageGrabber::isGrabbable(const QRect& rect, QString* error) const
{
    if (!m_layout.isBgrx() && !m_layout.isConvertible()) {
        if (error)
            *error = QStringLiteral("unsupported pixel format: the X screen has depth %1 at %2 bits per pixel")
                         .arg(m_layout.depth)
                         .arg(m_layout.bitsPerPixel);
        return false;
    }
    if (rect.isEmpty() || rect.left() < 0 || rect.top() < 0 || rect.right() >= m_connection.screen()->width_in_pixels
        || rect.bottom() >= m_connection.screen()->height_in_pixels) {
        if (error)
            *error = QStringLiteral("the area %1,%2 %3x%4 is not on the X screen")
                         .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
        return false;
    }
    return true;
}

// Reuses `target` when its size and format fit, so repeated grabs need no new image. After a
// failure it may already be replaced or hold some new rows, so its pixels count only when this
// returns true.
bool XcbImageGrabber::grabInto(const QRect& rect, QImage& target, QString* error)
{
    if (!isGrabbable(rect, error))
        return false;
    if (target.size() != rect.size() || target.format() != QImage::Format_RGB32)
        target = QImage(rect.size(), QImage::Format_RGB32);
    if (target.isNull()) {
        if (error)
            *error = QStringLiteral("out of memory for a %1x%2 image").arg(rect.width()).arg(rect.height());
        return false;
    }
    // Other layouts (depth 16 or 30) are read over the socket and converted.
    if (m_keepsMemory && m_layout.isBgrx() && m_shmAvailable && grabShared(rect, target, nullptr))
        return true;
    // Also reached when grabShared() failed. That attempt was given no `error`, because only the
    // outcome of this one matters to the caller.
    return grabPlain(rect, target, error);
}

// Waits for the reply, which the server sends after writing the pixels, so the segment is complete
// once this returns non-null. The caller frees the reply, or the error when there is one.
xcb_shm_get_image_reply_t* XcbImageGrabber::readIntoSegment(const QRect& rect, xcb_shm_seg_t segment,
                                                             xcb_generic_error_t** error)
{
    return xcb_shm_get_image_reply(m_connection.get(),
        xcb_shm_get_image(m_connection.get(), m_connection.root(), int16_t(rect.x()), int16_t(rect.y()),
            uint16_t(rect.width()), uint16_t(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
        error);
}

bool XcbImageGrabber::grabShared(const QRect& rect, QImage& target, QString* error)
{
    // Four bytes per pixel without row padding holds because grabInto() comes here only for the
    // BGRX layout; 1920x1080 needs 8,294,400 bytes.
    const size_t bytes = size_t(rect.width()) * size_t(rect.height()) * 4;
    const std::optional<XcbSegmentPool::Segment> segment = m_segments.take(bytes);
    if (!segment) {
        m_shmAvailable = false;  // e.g. a server on another machine: use the socket from now on
        return false;
    }
    xcb_generic_error_t* xError = nullptr;
    xcb_shm_get_image_reply_t* reply = readIntoSegment(rect, segment->id, &xError);
    if (!reply) {
        if (error)
            *error = QStringLiteral("X error %1 while reading the screen").arg(xError ? xError->error_code : 0);
        std::free(xError);
        m_segments.give(*segment);
        return false;
    }
    std::free(reply);
    copyOpaque(segment->address, rect.width() * 4, target);
    // Given back only after the copy, since the pool may hand the segment to the next grab.
    m_segments.give(*segment);
    return true;
}

// Has three outcomes. A filled image is the frame; a null QImage inside the optional means that
// take() found no free segment for now; an empty optional means that this way is closed or the
// read failed. `error` is left untouched when the layout or shared memory rules this way out, so
// an empty optional does not imply a message.
std::optional<QImage> XcbImageGrabber::grabStreamFrame(const QRect& rect, int maximumHeld, QString* error)
{
    if (!isGrabbable(rect, error))
        return std::nullopt;
    if (!m_layout.isBgrx() || !m_shmAvailable || !m_frameSegments.isUsable())
        return std::nullopt;
    const std::optional<XcbFrameSegments::Segment> segment
        = m_frameSegments.take(size_t(rect.width()) * size_t(rect.height()) * 4, maximumHeld);
    if (!segment)
        return m_frameSegments.isUsable() ? std::optional<QImage>(QImage()) : std::nullopt;
    xcb_generic_error_t* xError = nullptr;
    xcb_shm_get_image_reply_t* reply = readIntoSegment(rect, segment->id, &xError);
    if (!reply) {
        if (error) {
            *error = xcb_connection_has_error(m_connection.get())
                ? QStringLiteral("the X server closed the connection while the screen was read")
                : QStringLiteral("X error %1 while reading the screen").arg(xError ? xError->error_code : 0);
        }
        std::free(xError);
        // No image exists yet to release the segment, so without this it would count as held for
        // good.
        m_frameSegments.giveBack(*segment);
        return std::nullopt;
    }
    std::free(reply);
    // From here the image owns the hold on the segment, and releasing its last copy frees it for
    // another frame.
    return m_frameSegments.imageOver(*segment, rect.size());
}

// Reads the area over the socket band by band, straight into the rows of `target`. It needs a
// non-null Format_RGB32 target of the rectangle's size, which grabInto() provides.
bool XcbImageGrabber::grabPlain(const QRect& rect, QImage& target, QString* error)
{
    // Small bands of rows, a few requested ahead: each reply is small enough for the allocator to serve from
    // memory the previous band freed, and the server fills the next band while this one is copied.
    constexpr uint64_t bandBytes = 96 * 1024;
    constexpr int requestsAhead = 16;
    const int stride = m_layout.bytesPerLine(rect.width());
    // xcb gives this limit in units of four bytes.
    const uint64_t maximumBytes = uint64_t(xcb_get_maximum_request_length(m_connection.get())) * 4u;
    const uint64_t rowsByLength = (maximumBytes > 64 ? maximumBytes - 64 : 0) / uint64_t(stride);
    // A row 1920 pixels wide at 4 bytes takes 7680 bytes, so 98304 / 7680 gives 12 rows and a
    // height of 1080 makes 90 bands, if the request limit allows as much. The lower bound of 1
    // keeps the division below valid when a single row exceeds the band size.
    const int bandRows = int(std::clamp<uint64_t>(std::min(bandBytes / uint64_t(stride), rowsByLength), 1,
                                                  uint64_t(rect.height())));
    const int bandCount = (rect.height() + bandRows - 1) / bandRows;
    std::deque<xcb_get_image_cookie_t> pending;
    int requested = 0;
    const auto requestNext = [&] {
        const int top = requested * bandRows;
        // The last band takes just the rows that are left.
        const int rows = std::min(bandRows, rect.height() - top);
        pending.push_back(xcb_get_image(m_connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, m_connection.root(),
            int16_t(rect.x()), int16_t(rect.y() + top), uint16_t(rect.width()), uint16_t(rows), ~0u));
        ++requested;
    };
    while (requested < std::min(requestsAhead, bandCount))
        requestNext();
    for (int band = 0; band < bandCount; ++band) {
        const int top = band * bandRows;
        const int rows = std::min(bandRows, rect.height() - top);
        xcb_generic_error_t* xError = nullptr;
        // Cookies are queued and taken in the same order, so the front one belongs to `band`.
        xcb_get_image_reply_t* reply = xcb_get_image_reply(m_connection.get(), pending.front(), &xError);
        pending.pop_front();
        if (requested < bandCount)
            requestNext();
        // A reply shorter than the band is treated as a failure, since the copy below would read
        // past its end.
        if (!reply || xcb_get_image_data_length(reply) < int64_t(stride) * rows) {
            if (error) {
                *error = xcb_connection_has_error(m_connection.get())
                    ? QStringLiteral("the X server closed the connection while the screen was read")
                    : QStringLiteral("X error %1 while reading the screen").arg(xError ? xError->error_code : 0);
            }
            std::free(xError);
            std::free(reply);
            // Replies still on their way are read and dropped, so that the connection stays usable.
            for (const xcb_get_image_cookie_t& cookie : pending)
                xcb_discard_reply(m_connection.get(), cookie.sequence);
            return false;
        }
        // A view over the target's own rows, not a copy, so both ways of writing below fill
        // `target` directly.
        QImage rowsOfBand(target.scanLine(top), rect.width(), rows, target.bytesPerLine(), QImage::Format_RGB32);
        if (m_layout.isBgrx())
            copyOpaque(xcb_get_image_data(reply), stride, rowsOfBand);
        else
            m_layout.convertRows(xcb_get_image_data(reply), stride, rowsOfBand);
        std::free(reply);
    }
    return true;
}
