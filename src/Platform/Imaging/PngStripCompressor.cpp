/*
 * Turns rows of 32-bit pixels into one raw deflate piece stored in a PngStrip. The constructor
 * starts the stream, addRow packs, filters and deflates a row, and finish flushes what zlib still
 * holds and records length and success. Rows must come top to bottom, since each is filtered
 * against the one before, and finish comes after the last. Compressed bytes go directly into the
 * strip's buffer, which run enlarges through grow when it is full.
 */
#include "Platform/Imaging/PngStripCompressor.h"

#include "Platform/Imaging/PngRowFilter.h"

#include <utility>

namespace {

template <int channels>
void pack(const uint32_t* pixels, int width, uint8_t* out)
{
    for (int x = 0; x < width; ++x, out += channels) {
        const uint32_t pixel = pixels[x];
        out[0] = uint8_t(pixel >> 16);
        out[1] = uint8_t(pixel >> 8);
        out[2] = uint8_t(pixel);
        if constexpr (channels == 4)
            out[3] = uint8_t(pixel >> 24);
    }
}

}  // namespace

PngStripCompressor::PngStripCompressor(PngStrip& strip, int width, int channels, int level)
    : m_strip(strip)
    , m_width(width)
    , m_channels(channels == 4 ? 4 : 3)
    , m_packed(size_t(width) * size_t(m_channels))
    , m_packedAbove(m_packed.size())
    , m_filtered(m_packed.size() + 1)
{
    // Each filtered row has one extra byte for its filter type: 100 RGB pixels pack to 300 bytes
    // and filter to 301, so 10 rows make 3010.
    m_strip.rawLength = uint64_t(m_filtered.size()) * uint64_t(m_strip.rows);
    // Adler-32 starts from 1, not 0.
    m_strip.adler = 1;
    // Negative window bits give raw deflate without zlib header or trailer, which would otherwise
    // stand between joined strips.
    m_ready = deflateInit2(&m_stream, level, Z_DEFLATED, -15, 7, Z_DEFAULT_STRATEGY) == Z_OK;
}

PngStripCompressor::~PngStripCompressor()
{
    if (m_ready)
        deflateEnd(&m_stream);
}

bool PngStripCompressor::addRow(const uint32_t* pixels)
{
    if (!m_ready || m_failed)
        return false;
    if (m_channels == 4)
        pack<4>(pixels, m_width, m_packed.data());
    else
        pack<3>(pixels, m_width, m_packed.data());
    PngRowFilter::filter(m_packed.data(), m_hasAbove ? m_packedAbove.data() : nullptr, m_packed.size(), m_channels,
                         m_filtered.data());
    // The row just packed becomes the one above without a copy; the next call overwrites the older
    // buffer.
    std::swap(m_packed, m_packedAbove);
    m_hasAbove = true;
    m_failed = !deflateRow(m_filtered.data(), m_filtered.size());
    return !m_failed;
}

void PngStripCompressor::finish()
{
    if (!m_ready || m_failed) {
        m_strip.ok = false;
        return;
    }
    // The last strip ends the stream; the others end byte-aligned so that the next one follows on.
    const int result = run(m_strip.last ? Z_FINISH : Z_SYNC_FLUSH);
    m_strip.length = size_t(m_stream.total_out);
    m_strip.ok = m_strip.last ? result == Z_STREAM_END : result == Z_OK;
}

bool PngStripCompressor::deflateRow(unsigned char* bytes, size_t length)
{
    // The checksum covers the filtered bytes before compression, as a zlib trailer requires.
    m_strip.adler = uint32_t(adler32(m_strip.adler, bytes, uInt(length)));
    m_stream.next_in = bytes;
    m_stream.avail_in = uInt(length);
    return run(Z_NO_FLUSH) == Z_OK && m_stream.avail_in == 0;
}

bool PngStripCompressor::grow()
{
    // A screenshot deflates to about a quarter of its filtered rows; more is added as it is needed.
    const size_t capacity = m_strip.capacity ? m_strip.capacity + m_strip.capacity / 2
                                             : size_t(m_strip.rawLength / 4) + 64 * 1024;
    void* grown = std::realloc(m_strip.deflated.get(), capacity);
    // A failed realloc leaves the old block valid and still owned by the strip.
    if (!grown)
        return false;
    (void)m_strip.deflated.release();
    // The old pointer was released, not freed, because realloc has already dealt with that block.
    // It may have moved, so next_out is recomputed from total_out.
    m_strip.deflated.reset(static_cast<unsigned char*>(grown));
    m_stream.next_out = m_strip.deflated.get() + m_stream.total_out;
    m_stream.avail_out = uInt(capacity - m_stream.total_out);
    m_strip.capacity = capacity;
    return true;
}

int PngStripCompressor::run(int flush)
{
    for (;;) {
        // The zeroed stream starts with no output space, so the first call allocates: 3010 raw
        // bytes give 752 + 65536 = 66288, and the next growth 99432.
        if (m_stream.avail_out == 0 && !grow())
            return Z_MEM_ERROR;
        const int result = deflate(&m_stream, flush);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return result;
        // A full output buffer may mean zlib has more to write, so the loop goes on until space is
        // left over.
        if (m_stream.avail_out > 0 && (flush == Z_NO_FLUSH ? m_stream.avail_in == 0 : result != Z_BUF_ERROR))
            return result;
    }
}
