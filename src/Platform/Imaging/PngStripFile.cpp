/*
 * Divides an image's rows into strips for parallel deflating and assembles the finished strips
 * into one PNG in a caller's buffer. The caller cuts the strips first, lets each be compressed on
 * its own, then asks for the file length, allocates that much and has the file written. The strips
 * are the shared state: their order from top to bottom is the order of the compressed stream, so
 * they must stay in it.
 */
#include "Platform/Imaging/PngStripFile.h"

#include <zlib.h>

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace PngStripFile {
namespace {

constexpr int minimumRowsPerStrip = 32;
constexpr size_t chunkOverhead = 12;  // length, type and checksum
constexpr char signature[] = "\x89PNG\r\n\x1a\n";
constexpr size_t signatureLength = 8;
constexpr size_t headerLength = 13;
constexpr char zlibHeader[] = "\x78\x01";

char* putBigEndian(char* out, uint32_t value)
{
    out[0] = char(value >> 24);
    out[1] = char(value >> 16);
    out[2] = char(value >> 8);
    out[3] = char(value);
    return out + 4;
}

// A chunk whose data are the concatenation of `parts`; returns the end of what it wrote.
char* putChunk(char* out, const char type[4], std::initializer_list<std::pair<const void*, size_t>> parts)
{
    size_t length = 0;
    for (const auto& part : parts)
        length += part.second;
    out = putBigEndian(out, uint32_t(length));
    // The checksum covers the chunk's type and data but not its length field, so its start is
    // remembered here.
    char* const typed = out;
    std::memcpy(out, type, 4);
    out += 4;
    for (const auto& [data, size] : parts) {
        if (size == 0)
            continue;
        std::memcpy(out, data, size);
        out += size;
    }
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed), uInt(out - typed));
    return putBigEndian(out, uint32_t(crc));
}

}  // namespace

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // When the affinity mask can't be read, the count falls back to one core.
    const int count = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp(count, 1, 16);
}

std::vector<PngStrip> cut(int height, int cores)
{
    const int count = std::clamp(height / minimumRowsPerStrip, 1, std::max(cores, 1));
    std::vector<PngStrip> strips(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        PngStrip& strip = strips[size_t(i)];
        // Each edge is computed from the full height, so strips meet without gaps: 100 rows in 3
        // strips start at 0, 33 and 66 and hold 33, 33 and 34 rows.
        strip.top = int(int64_t(height) * i / count);
        strip.rows = int(int64_t(height) * (i + 1) / count) - strip.top;
        strip.last = i == count - 1;
    }
    return strips;
}

// The fixed part comes to 51 bytes. Check for 0 before calling write(), which doesn't test the
// strips' `ok`.
size_t length(const std::vector<PngStrip>& strips)
{
    // Signature, IHDR, IEND, the zlib header and the checksum.
    size_t total = signatureLength + chunkOverhead + headerLength + chunkOverhead + 2 + 4;
    for (const PngStrip& strip : strips) {
        if (!strip.ok)
            return 0;
        total += chunkOverhead + strip.length;
    }
    return total;
}

void write(int width, int height, int channels, const std::vector<PngStrip>& strips, char* out)
{
    // 1 is the Adler-32 of no data, the neutral start for combining.
    uLong adler = 1;
    for (const PngStrip& strip : strips)
        adler = adler32_combine(adler, strip.adler, z_off_t(strip.rawLength));
    std::memcpy(out, signature, signatureLength);
    out += signatureLength;
    char header[headerLength];
    putBigEndian(header, uint32_t(width));
    putBigEndian(header + 4, uint32_t(height));
    // 8 bits, RGB or RGBA, deflate, adaptive filtering, no interlace
    const char rest[5] = {8, char(channels == 4 ? 6 : 2), 0, 0, 0};
    std::memcpy(header + 8, rest, sizeof rest);
    out = putChunk(out, "IHDR", {{header, headerLength}});
    // One IDAT per strip: the first carries the zlib header, the last the checksum.
    for (const PngStrip& strip : strips) {
        const bool first = &strip == &strips.front();
        char checksum[4];
        putBigEndian(checksum, uint32_t(adler));
        out = putChunk(out, "IDAT", {{zlibHeader, first ? size_t(2) : size_t(0)},
                                     {strip.deflated.get(), strip.length},
                                     {checksum, strip.last ? size_t(4) : size_t(0)}});
    }
    putChunk(out, "IEND", {});
}

}  // namespace PngStripFile
