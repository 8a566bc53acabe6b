#include "Platform/Snapshot/BandedPngCapture.h"

#include <zlib.h>

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

namespace BandedPngCapture {
namespace {

// Rows per strip at least: below this the start-up of a deflate stream outweighs the parallelism.
constexpr int minimumRowsPerStrip = 32;
// A band is small enough to stay in cache while it is filtered, and several are asked for ahead so that the
// server is never idle while a strip compresses.
constexpr uint64_t bandBytes = 96 * 1024;
constexpr int requestsAhead = 4;

struct FreeMemory
{
    void operator()(void* memory) const { std::free(memory); }
};

// One strip's deflated bytes, grown as needed; not cleared first, since every byte kept is written by deflate.
struct Strip
{
    int top = 0;
    int rows = 0;
    bool last = false;
    std::unique_ptr<unsigned char, FreeMemory> deflated;
    size_t capacity = 0;
    size_t length = 0;
    uLong adler = 1;
    uint64_t rawLength = 0;
    bool ok = false;
};

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int count = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp(count, 1, 16);
}

// A row of 0x00RRGGBB words as R, G, B bytes.
void toRgb(const uint8_t* pixels, int width, uint8_t* out)
{
    for (int x = 0; x < width; ++x, pixels += 4, out += 3) {
        out[0] = pixels[2];
        out[1] = pixels[1];
        out[2] = pixels[0];
    }
}

uint8_t paethPredictor(int left, int above, int aboveLeft)
{
    const int estimate = left + above - aboveLeft;
    const int toLeft = std::abs(estimate - left);
    const int toAbove = std::abs(estimate - above);
    const int toAboveLeft = std::abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft)
        return uint8_t(left);
    return uint8_t(toAbove <= toAboveLeft ? above : aboveLeft);
}

enum Filter : uint8_t { sub = 1, up = 2, paeth = 4 };

// The filtered byte of `row` at `i` (3 bytes a pixel; `above` is the previous row), whose left neighbours are
// `left` and `aboveLeft`.
template <Filter filter>
uint8_t filtered(const uint8_t* row, const uint8_t* above, size_t i, int left, int aboveLeft)
{
    if constexpr (filter == sub)
        return uint8_t(row[i] - left);
    else if constexpr (filter == up)
        return uint8_t(row[i] - above[i]);
    else
        return uint8_t(row[i] - paethPredictor(left, above[i], aboveLeft));
}

// Calls `use(i, filtered byte)` along the row; the first pixel has no left neighbour, which keeps the loop over
// the others free of that test.
template <Filter filter, typename Use>
void forEachFiltered(const uint8_t* row, const uint8_t* above, size_t length, Use&& use)
{
    for (size_t i = 0; i < std::min<size_t>(3, length); ++i)
        use(i, filtered<filter>(row, above, i, 0, 0));
    for (size_t i = 3; i < length; ++i)
        use(i, filtered<filter>(row, above, i, row[i - 3], filter == paeth ? above[i - 3] : 0));
}

// The row's cost under `filter`, estimated from every fourth byte: on screen content the choice nearly always comes
// out as from every byte (files within a fraction of a percent), for a quarter of the work.
template <Filter filter>
uint64_t costOf(const uint8_t* row, const uint8_t* above, size_t length)
{
    uint64_t sum = 0;
    for (size_t i = 3; i < length; i += 4)
        sum += uint64_t(std::abs(int(int8_t(filtered<filter>(row, above, i, row[i - 3], above[i - 3])))));
    return sum;
}

template <Filter filter>
void applyFilter(const uint8_t* row, const uint8_t* above, size_t length, uint8_t* out)
{
    *out++ = filter;
    forEachFiltered<filter>(row, above, length, [out](size_t i, uint8_t value) { out[i] = value; });
}

// The row filtered as PNG's usual heuristic chooses: of Sub, Up and Paeth, the one whose bytes, read as signed,
// sum smallest. Up and Paeth follow vertical gradients and photos that Sub alone leaves costly to deflate (files
// about an eighth smaller). Without a row above (a strip's first) Sub is used, so that strips need nothing of
// each other.
void filterRow(const uint8_t* row, const uint8_t* above, size_t length, uint8_t* out)
{
    if (!above) {
        applyFilter<sub>(row, above, length, out);
        return;
    }
    const uint64_t bySub = costOf<sub>(row, above, length);
    const uint64_t byUp = costOf<up>(row, above, length);
    const uint64_t byPaeth = costOf<paeth>(row, above, length);
    if (byUp <= bySub && byUp <= byPaeth)
        applyFilter<up>(row, above, length, out);
    else if (bySub <= byPaeth)
        applyFilter<sub>(row, above, length, out);
    else
        applyFilter<paeth>(row, above, length, out);
}

class StripDeflater
{
public:
    explicit StripDeflater(Strip& strip)
        : m_strip(strip)
    {
        // Level 3 and a small hash table (memory level 7) that stays in cache: on screenshots as fast as level 1
        // and a few percent smaller, the settings of the command line's other captures.
        m_ready = deflateInit2(&m_stream, 3, Z_DEFLATED, -15, 7, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~StripDeflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    StripDeflater(const StripDeflater&) = delete;
    StripDeflater& operator=(const StripDeflater&) = delete;

    bool ready() const { return m_ready; }

    bool add(unsigned char* bytes, size_t length)
    {
        m_strip.adler = adler32(m_strip.adler, bytes, uInt(length));
        m_stream.next_in = bytes;
        m_stream.avail_in = uInt(length);
        return run(Z_NO_FLUSH) == Z_OK && m_stream.avail_in == 0;
    }

    // The last strip ends the stream; the others end byte-aligned so that the next one follows on.
    bool finish()
    {
        const int flush = m_strip.last ? Z_FINISH : Z_SYNC_FLUSH;
        const int result = run(flush);
        m_strip.length = size_t(m_stream.total_out);
        return m_strip.last ? result == Z_STREAM_END : result == Z_OK;
    }

private:
    bool grow()
    {
        // A screenshot deflates to about a quarter of its filtered rows; more is added as it is needed.
        const size_t capacity = m_strip.capacity ? m_strip.capacity + m_strip.capacity / 2
                                                 : size_t(m_strip.rawLength / 4) + 64 * 1024;
        void* grown = std::realloc(m_strip.deflated.get(), capacity);
        if (!grown)
            return false;
        (void)m_strip.deflated.release();
        m_strip.deflated.reset(static_cast<unsigned char*>(grown));
        m_stream.next_out = m_strip.deflated.get() + m_stream.total_out;
        m_stream.avail_out = uInt(capacity - m_stream.total_out);
        m_strip.capacity = capacity;
        return true;
    }

    int run(int flush)
    {
        for (;;) {
            if (m_stream.avail_out == 0 && !grow())
                return Z_MEM_ERROR;
            const int result = deflate(&m_stream, flush);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return result;
            if (m_stream.avail_out > 0 && (flush == Z_NO_FLUSH ? m_stream.avail_in == 0 : result != Z_BUF_ERROR))
                return result;
        }
    }

    Strip& m_strip;
    z_stream m_stream {};
    bool m_ready = false;
};

struct Reading
{
    xcb_connection_t* connection;
    xcb_window_t root;
    SnapshotRect rect;
    int stride;
    int bandRows;
    const std::function<void()>* answered;
};

// Reads the strip's rows band by band, a few bands asked for ahead, and deflates each band as it arrives.
void readStrip(const Reading& reading, Strip& strip)
{
    const int width = reading.rect.width;
    const size_t rowBytes = size_t(width) * 3 + 1;
    strip.rawLength = uint64_t(rowBytes) * uint64_t(strip.rows);
    StripDeflater deflater(strip);
    if (!deflater.ready())
        return;
    std::vector<uint8_t> rgb(rowBytes - 1);
    std::vector<uint8_t> rgbAbove(rowBytes - 1);
    std::vector<uint8_t> row(rowBytes);
    bool hasAbove = false;
    const int bandCount = (strip.rows + reading.bandRows - 1) / reading.bandRows;
    std::deque<xcb_get_image_cookie_t> pending;
    int requested = 0;
    const auto requestNext = [&] {
        const int top = requested * reading.bandRows;
        const int rows = std::min(reading.bandRows, strip.rows - top);
        pending.push_back(xcb_get_image(reading.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, reading.root,
            int16_t(reading.rect.x), int16_t(reading.rect.y + strip.top + top), uint16_t(width), uint16_t(rows), ~0u));
        ++requested;
    };
    while (requested < std::min(requestsAhead, bandCount))
        requestNext();
    xcb_flush(reading.connection);
    bool ok = true;
    for (int band = 0; band < bandCount && ok; ++band) {
        const int rows = std::min(reading.bandRows, strip.rows - band * reading.bandRows);
        xcb_generic_error_t* error = nullptr;
        std::unique_ptr<xcb_get_image_reply_t, FreeMemory> reply(
            xcb_get_image_reply(reading.connection, pending.front(), &error));
        std::free(error);
        pending.pop_front();
        (*reading.answered)();
        if (requested < bandCount) {
            requestNext();
            xcb_flush(reading.connection);
        }
        if (!reply || xcb_get_image_data_length(reply.get()) < int64_t(reading.stride) * rows) {
            ok = false;
            break;
        }
        const uint8_t* data = xcb_get_image_data(reply.get());
        for (int r = 0; r < rows && ok; ++r) {
            toRgb(data + size_t(r) * size_t(reading.stride), width, rgb.data());
            filterRow(rgb.data(), hasAbove ? rgbAbove.data() : nullptr, rgb.size(), row.data());
            ok = deflater.add(row.data(), rowBytes);
            std::swap(rgb, rgbAbove);
            hasAbove = true;
        }
    }
    // Answers still on their way are dropped, so that the connection stays usable.
    for (const xcb_get_image_cookie_t& cookie : pending)
        xcb_discard_reply(reading.connection, cookie.sequence);
    strip.ok = ok && deflater.finish();
}

void appendBigEndian(std::string& out, uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

// A chunk whose data are the concatenation of `parts`.
void appendChunk(std::string& out, const char type[4], std::initializer_list<std::pair<const void*, size_t>> parts)
{
    size_t length = 0;
    for (const auto& part : parts)
        length += part.second;
    appendBigEndian(out, uint32_t(length));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    out.append(type, 4);
    for (const auto& [data, size] : parts) {
        if (size == 0)
            continue;
        out.append(static_cast<const char*>(data), size);
        crc = crc32(crc, static_cast<const Bytef*>(data), uInt(size));
    }
    appendBigEndian(out, uint32_t(crc));
}

}  // namespace

bool readsRootOf(xcb_connection_t* connection, const xcb_screen_t* screen)
{
    if (screen->root_depth != 24 && screen->root_depth != 32)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__)
        return false;
    int bitsPerPixel = 0;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth)
            bitsPerPixel = it.data->bits_per_pixel;
    }
    if (bitsPerPixel != 32)
        return false;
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
    const uint64_t maximumBytes = uint64_t(xcb_get_maximum_request_length(connection)) * 4u;
    const uint64_t rowsByLength = (maximumBytes > 64 ? maximumBytes - 64 : 0) / uint64_t(stride);
    const int bandRows = int(std::clamp<uint64_t>(std::min(bandBytes / uint64_t(stride), rowsByLength), 1,
                                                  uint64_t(rect.height)));
    const Reading reading{connection, screen->root, rect, stride, bandRows, &answered};

    const int stripCount = std::clamp(rect.height / minimumRowsPerStrip, 1, usableCores());
    std::vector<Strip> strips(static_cast<size_t>(stripCount));
    for (int i = 0; i < stripCount; ++i) {
        Strip& strip = strips[size_t(i)];
        strip.top = int(int64_t(rect.height) * i / stripCount);
        strip.rows = int(int64_t(rect.height) * (i + 1) / stripCount) - strip.top;
        strip.last = i == stripCount - 1;
    }
    std::vector<std::thread> others;
    try {
        for (size_t i = 1; i < strips.size(); ++i)
            others.emplace_back([&reading, &strip = strips[i]] { readStrip(reading, strip); });
    } catch (const std::system_error&) {
        // Fewer threads than strips: the rest are read here, after the first.
    }
    readStrip(reading, strips.front());
    for (size_t i = others.size() + 1; i < strips.size(); ++i)
        readStrip(reading, strips[i]);
    for (std::thread& thread : others)
        thread.join();

    uLong adler = 1;
    size_t total = 0;
    for (const Strip& strip : strips) {
        if (!strip.ok)
            return std::nullopt;
        adler = adler32_combine(adler, strip.adler, z_off_t(strip.rawLength));
        total += strip.length;
    }
    std::string png;
    png.reserve(total + 64 + strips.size() * 12);
    png.append("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBigEndian(header, uint32_t(rect.width));
    appendBigEndian(header, uint32_t(rect.height));
    header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, adaptive filtering, no interlace
    appendChunk(png, "IHDR", {{header.data(), header.size()}});
    // One IDAT per strip: the first carries the zlib header, the last the checksum.
    for (const Strip& strip : strips) {
        const bool first = &strip == &strips.front();
        std::string checksum;
        if (strip.last)
            appendBigEndian(checksum, uint32_t(adler));
        appendChunk(png, "IDAT", {{"\x78\x01", first ? size_t(2) : size_t(0)},
                                  {strip.deflated.get(), strip.length},
                                  {checksum.data(), checksum.size()}});
    }
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace BandedPngCapture
