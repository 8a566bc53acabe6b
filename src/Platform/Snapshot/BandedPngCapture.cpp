/*
 * Compresses a rectangle of the root window into a PNG while its rows are still coming from the X
 * server. capture() settles one band height for all strips, reads the first strip on the calling
 * thread and the others on threads of their own, and joins those before it measures and writes the
 * file. The threads share the connection and one constant Reading, while each fills a different
 * PngStrip. readStrip() takes the pixel layout for granted and capture() does not test it, so
 * readsRootOf() has to be asked beforehand.
 */
#include "Platform/Snapshot/BandedPngCapture.h"

#include "Platform/Imaging/PngStripCompressor.h"
#include "Platform/Imaging/PngStripFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace BandedPngCapture {
namespace {

// A band is small enough to stay in cache while it is filtered, and several are asked for ahead so that the
// server is never idle while a strip compresses.
constexpr uint64_t bandBytes = 96 * 1024;
// Counted for each strip, so eight strips can have 32 bands on their way at once.
constexpr int requestsAhead = 4;

// xcb allocates replies with malloc, so they go back through free, not delete.
struct FreeReply
{
    void operator()(void* memory) const { std::free(memory); }
};

// Lives on capture()'s stack and is used by reference from the strips' threads, which therefore
// must be joined before capture() returns.
struct Reading
{
    xcb_connection_t* connection;
    xcb_window_t root;
    SnapshotRect rect;
    // Bytes in one row of a reply: four for each pixel, which leaves no padding at a row's end.
    int stride;
    int bandRows;
    const std::function<void()>* answered;
};

// Reads the strip's rows band by band, a few bands asked for ahead, and deflates each band as it arrives.
void readStrip(const Reading& reading, PngStrip& strip)
{
    const int width = reading.rect.width;
    PngStripCompressor compressor(strip, width, 3);
    // Rounded up so that a shorter last band counts: 250 rows in bands of 100 make 3 bands, the
    // last of 50 rows.
    const int bandCount = (strip.rows + reading.bandRows - 1) / reading.bandRows;
    // Kept in the order of asking: the front cookie belongs to the band the loop below is at,
    // whose row count is worked out again there.
    std::deque<xcb_get_image_cookie_t> pending;
    int requested = 0;
    const auto requestNext = [&] {
        const int top = requested * reading.bandRows;
        const int rows = std::min(reading.bandRows, strip.rows - top);
        pending.push_back(xcb_get_image(reading.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, reading.root,
            int16_t(reading.rect.x), int16_t(reading.rect.y + strip.top + top), uint16_t(width), uint16_t(rows), ~0u));
        ++requested;
    };
    // A strip of fewer bands than requestsAhead stops at its own end instead of asking for rows of
    // the next strip.
    while (requested < std::min(requestsAhead, bandCount))
        requestNext();
    // xcb only queues requests; without the flush the server might not see them until a reply is
    // waited for.
    xcb_flush(reading.connection);
    bool ok = true;
    for (int band = 0; band < bandCount && ok; ++band) {
        const int rows = std::min(reading.bandRows, strip.rows - band * reading.bandRows);
        xcb_generic_error_t* error = nullptr;
        // Blocks until this band's reply is in. A refused request gives a null reply and sets
        // `error`, which is freed unread because the null reply is enough to stop.
        std::unique_ptr<xcb_get_image_reply_t, FreeReply> reply(
            xcb_get_image_reply(reading.connection, pending.front(), &error));
        std::free(error);
        pending.pop_front();
        (*reading.answered)();
        // The next band is asked for before this one is compressed, which keeps up to four on
        // their way while the processor is busy here.
        if (requested < bandCount) {
            requestNext();
            xcb_flush(reading.connection);
        }
        // A reply shorter than its rows would let the loop below read past its end.
        if (!reply || xcb_get_image_data_length(reply.get()) < int64_t(reading.stride) * rows) {
            ok = false;
            break;
        }
        // The rows are 32-bit words 0x00RRGGBB in this machine's byte order (readsRootOf), 4-byte aligned.
        const uint8_t* data = xcb_get_image_data(reply.get());
        for (int r = 0; r < rows && ok; ++r)
            ok = compressor.addRow(reinterpret_cast<const uint32_t*>(data + size_t(r) * size_t(reading.stride)));
    }
    // Answers still on their way are dropped, so that the connection stays usable.
    for (const xcb_get_image_cookie_t& cookie : pending)
        xcb_discard_reply(reading.connection, cookie.sequence);
    // A strip that failed is left unfinished. Nothing is returned from here: capture() learns of
    // it only through PngStripFile::length().
    if (ok)
        compressor.finish();
}

}  // namespace

// Goes from the cheap tests to the search for the root visual; a single mismatch means that the
// rows cannot be read as plain words.
bool readsRootOf(xcb_connection_t* connection, const xcb_screen_t* screen)
{
    if (screen->root_depth != 24 && screen->root_depth != 32)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__)
        return false;
    // Depth does not tell the size of a pixel in an image: 24-bit colour may be packed or padded
    // to 32 bits. The server's format list decides, and a depth it does not list leaves 0, which
    // is refused.
    int bitsPerPixel = 0;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth)
            bitsPerPixel = it.data->bits_per_pixel;
    }
    if (bitsPerPixel != 32)
        return false;
    // The screen names its root visual by number only, so the colour masks have to be looked up
    // among the visuals of each depth.
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t* visual = visuals.data;
            if (visual->visual_id == screen->root_visual)
                return visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xff0000
                    && visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
        }
    }
    return false;
}

std::optional<std::string> capture(xcb_connection_t* connection, const xcb_screen_t* screen, const SnapshotRect& rect,
                                   const std::function<void()>& answered)
{
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > screen->width_in_pixels
        || rect.y + rect.height > screen->height_in_pixels)
        return std::nullopt;
    const int stride = rect.width * 4;
    // The request length is given in units of four bytes.
    const uint64_t maximumBytes = uint64_t(xcb_get_maximum_request_length(connection)) * 4u;
    // Sets 64 bytes aside; the test keeps the unsigned subtraction from wrapping round to a huge
    // number.
    const uint64_t rowsByLength = (maximumBytes > 64 ? maximumBytes - 64 : 0) / uint64_t(stride);
    // At a width of 1920 a row takes 7680 bytes, so 98304 / 7680 gives 12 rows unless rowsByLength
    // is smaller. At a width of 30000 the division gives 0, and the lower limit of 1 still moves
    // one row at a time.
    const int bandRows = int(std::clamp<uint64_t>(std::min(bandBytes / uint64_t(stride), rowsByLength), 1,
                                                  uint64_t(rect.height)));
    const Reading reading{connection, screen->root, rect, stride, bandRows, &answered};

    std::vector<PngStrip> strips = PngStripFile::cut(rect.height, PngStripFile::usableCores());
    std::vector<std::thread> others;
    try {
        // Starts at 1, since the calling thread reads the first strip itself.
        for (size_t i = 1; i < strips.size(); ++i)
            others.emplace_back([&reading, &strip = strips[i]] { readStrip(reading, strip); });
    } catch (const std::system_error&) {
        // Fewer threads than strips: the rest are read here, after the first.
    }
    readStrip(reading, strips.front());
    // If starting the third thread failed, others.size() is 2: strips 1 and 2 are being read, and
    // this goes on from strip 3. With every thread started it does nothing.
    for (size_t i = others.size() + 1; i < strips.size(); ++i)
        readStrip(reading, strips[i]);
    // The strips may be looked at only after this, as the threads write into them until they end.
    for (std::thread& thread : others)
        thread.join();

    const size_t length = PngStripFile::length(strips);
    if (length == 0)
        return std::nullopt;
    std::string png(length, '\0');
    PngStripFile::write(rect.width, rect.height, 3, strips, png.data());
    return png;
}

}  // namespace BandedPngCapture
