/*
 * Averages an image block by block and writes the averages to the pixels of a clip. It works
 * through one row of blocks at a time: sum the source pixels per block, divide, then fill the
 * output rows that belong to those blocks. Blocks are summed over their full extent inside the
 * image even where the clip cuts through them, so a clip shows the same colours as a pass over the
 * whole image.
 */
#include "Annotation/Redaction/PixelateFilter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The index of the block holding coordinate i on an axis of `length` pixels, for blocks of `size`.
int blockIndex(int i, int length, int size)
{
    // Index 0 starts at the middle pixel and earlier blocks are negative, so the division must
    // round down. With length 10 and size 4, pixels 1 to 4 give -1 and pixel 0 gives -2; plain
    // integer division would round towards zero and put pixels 2 to 4 into block 0.
    const int offset = i - length / 2;
    return offset >= 0 ? offset / size : -((-offset + size - 1) / size);
}

// The inverse of blockIndex: the block's first pixel, which can lie before the image. Block -2 in
// the case of length 10, size 4 starts at -3, so callers limit it to 0.
int blockStart(int index, int length, int size)
{
    return length / 2 + index * size;
}

// Channel totals of one block. They need 64 bits: a 5000 × 5000 block of 255s adds up to
// 6,375,000,000.
struct Sum
{
    uint64_t b = 0, g = 0, r = 0, a = 0;
};

}  // namespace

namespace PixelateFilter {

QImage pixelated(const QImage& source, int blockSize)
{
    return pixelated(source, blockSize, source.rect());
}

QImage pixelated(const QImage& sourceImage, int blockSize, const QRect& requestedClip)
{
    // The result takes the size of this cut clip, which can be smaller than the one requested.
    const QRect clip = requestedClip.intersected(sourceImage.rect());
    if (clip.isEmpty() || sourceImage.isNull())
        return {};
    const QImage source = sourceImage.format() == QImage::Format_ARGB32_Premultiplied
        ? sourceImage
        : sourceImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int size = std::max(blockSize, 1);
    const int width = source.width();
    const int height = source.height();

    // QRect's right() and bottom() are the last pixels inside, so these are inclusive block
    // indices.
    const int firstColumn = blockIndex(clip.left(), width, size);
    const int lastColumn = blockIndex(clip.right(), width, size);
    const int firstRow = blockIndex(clip.top(), height, size);
    const int lastRow = blockIndex(clip.bottom(), height, size);
    // The pixel span of the blocks, limited to the image.
    const int x0 = std::max(blockStart(firstColumn, width, size), 0);
    // One past the last pixel to read. For width 10, size 4 and a clip from 3 to 5, the blocks are
    // -1 and 0, and pixels 1 to 8 are read.
    const int x1 = std::min(blockStart(lastColumn + 1, width, size), width);

    QImage result(clip.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    std::vector<Sum> sums(static_cast<size_t>(lastColumn - firstColumn + 1));
    std::vector<uint32_t> averages(sums.size());
    // Holds each pixel column's block, counted from firstColumn, so the division is done once per
    // column and not once per pixel.
    std::vector<int> columnOf(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columnOf[static_cast<size_t>(x - x0)] = blockIndex(x, width, size) - firstColumn;

    for (int row = firstRow; row <= lastRow; ++row) {
        const int y0 = std::max(blockStart(row, height, size), 0);
        const int y1 = std::min(blockStart(row + 1, height, size), height);
        // The totals are reused for each row of blocks and must start again from zero.
        std::fill(sums.begin(), sums.end(), Sum{});
        for (int y = y0; y < y1; ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = line[x];
                Sum& s = sums[static_cast<size_t>(columnOf[static_cast<size_t>(x - x0)])];
                s.b += p & 0xff;
                s.g += (p >> 8) & 0xff;
                s.r += (p >> 16) & 0xff;
                s.a += p >> 24;
            }
        }
        for (size_t column = 0; column < sums.size(); ++column) {
            const int bx0 = std::max(blockStart(firstColumn + static_cast<int>(column), width, size), 0);
            const int bx1 = std::min(blockStart(firstColumn + static_cast<int>(column) + 1, width, size), width);
            // Counts just the pixels inside the image, matching what was summed. It cannot be
            // zero, because every block here meets the clip and the clip lies within the image.
            const uint64_t count = static_cast<uint64_t>(bx1 - bx0) * static_cast<uint64_t>(y1 - y0);
            const Sum& s = sums[column];
            // Adding half the count rounds to nearest: a total of 5 over 3 pixels gives 2.
            const auto average = [count](uint64_t total) { return static_cast<uint32_t>((total + count / 2) / count); };
            averages[column] = average(s.b) | (average(s.g) << 8) | (average(s.r) << 16) | (average(s.a) << 24);
        }
        // Limits the block's rows to those in the clip; bottom is exclusive, hence the + 1.
        const int top = std::max(y0, clip.top());
        const int bottom = std::min(y1, clip.bottom() + 1);
        for (int y = top; y < bottom; ++y) {
            auto* out = reinterpret_cast<uint32_t*>(result.scanLine(y - clip.top()));
            for (int x = clip.left(); x <= clip.right(); ++x)
                out[x - clip.left()] = averages[static_cast<size_t>(columnOf[static_cast<size_t>(x - x0)])];
        }
    }
    return result;
}

}  // namespace PixelateFilter
