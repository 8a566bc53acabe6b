#pragma once

#include "Platform/Imaging/PngStripFile.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

// Makes one strip of a PNG from its rows of 32-bit pixels (0xAARRGGBB words, the layout of QImage's RGB32 and of
// a 24-bit X screen): each row is packed to R, G, B(, A) bytes, filtered (PngRowFilter) and deflated as it comes,
// so that only two rows are held. Level 3 and a small hash table (memory level 7) that stays in cache: on
// screenshots as fast as level 1 and a few percent smaller.
class PngStripCompressor
{
public:
    static constexpr int screenshotLevel = 3;

    // `channels` 3 writes RGB, 4 RGBA; `level` is zlib's 1...9. The result goes to `strip`.
    PngStripCompressor(PngStrip& strip, int width, int channels, int level = screenshotLevel);
    ~PngStripCompressor();
    PngStripCompressor(const PngStripCompressor&) = delete;
    PngStripCompressor& operator=(const PngStripCompressor&) = delete;

    // False when deflate could not start or a row could not be added: the strip is then lost.
    bool addRow(const uint32_t* pixels);
    // Ends the strip; sets the strip's `ok`.
    void finish();

private:
    bool deflateRow(unsigned char* bytes, size_t length);
    bool grow();
    int run(int flush);

    PngStrip& m_strip;
    int m_width;
    int m_channels;
    z_stream m_stream {};
    bool m_ready = false;
    bool m_failed = false;
    bool m_hasAbove = false;
    std::vector<uint8_t> m_packed;
    std::vector<uint8_t> m_packedAbove;
    std::vector<uint8_t> m_filtered;
};
