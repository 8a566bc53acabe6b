#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// One horizontal strip of a PNG's rows, deflated on its own (PngStripCompressor): raw deflate ending in a sync
// flush (the last strip ends the stream), so that the strips join into one zlib stream whose Adler-32 is the
// combination of theirs.
struct PngStrip
{
    struct FreeMemory
    {
        void operator()(void* memory) const { std::free(memory); }
    };

    int top = 0;
    int rows = 0;
    bool last = false;
    // Grown as needed and never cleared first, since every byte kept is written by deflate.
    std::unique_ptr<unsigned char, FreeMemory> deflated;
    size_t capacity = 0;
    size_t length = 0;
    uint32_t adler = 1;
    uint64_t rawLength = 0;
    bool ok = false;
};

// How every PNG of the program is cut into strips and how the strips make the file, without Qt so that the plain
// capture module writes the same bytes as the rest of the program. Only IHDR, IDAT and IEND are written, 8 bits a
// channel, RGB or RGBA.
namespace PngStripFile {

// The cores this process may run on, at most 16: one strip each.
int usableCores();

// The strips of an image `height` rows high for `cores` threads; rows are shared out evenly, and a strip has at
// least 32 (below that the start-up of a deflate stream outweighs the parallelism).
std::vector<PngStrip> cut(int height, int cores);

// The file's length when every strip succeeded, else 0.
size_t length(const std::vector<PngStrip>& strips);

// Writes the file (`length(strips)` bytes) to `out`. `channels` is 3 (RGB) or 4 (RGBA).
void write(int width, int height, int channels, const std::vector<PngStrip>& strips, char* out);

}  // namespace PngStripFile
