/*
 * Blurs a clip of an image by running three box passes along the rows, transposing, and running
 * the same passes along what were the columns. The work happens in a private buffer that holds the
 * clip plus a margin as wide as the blur's reach. The box widths derived from sigma set both the
 * pass radii and that margin, so the two must always agree. Pixels are handled as premultiplied
 * 32-bit words with one running sum per channel.
 */
#include "Annotation/Redaction/GaussianBlurFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// One box pass over a line of n pixels: each output is the rounded mean of the 2r + 1 inputs around it.
void boxLine(const uint32_t* in, uint32_t* out, int n, int r, bool clamp)
{
    const uint64_t width = static_cast<uint64_t>(2 * r + 1);
    // Replaces a division per channel by a multiplication with 2^32 / width, rounded. For width 3
    // it is 1431655765; a sum of 5 times that, plus half of 2^32, shifted right by 32, gives 2,
    // the rounded value of 5 / 3.
    const uint64_t reciprocal = ((uint64_t(1) << 32) + width / 2) / width;
    const auto at = [&](int i) -> uint32_t {
        if (i < 0)
            return clamp ? in[0] : 0;
        if (i >= n)
            return clamp ? in[n - 1] : 0;
        return in[i];
    };
    uint32_t b = 0, g = 0, red = 0, a = 0;
    const auto add = [&](uint32_t p) {
        b += p & 0xff;
        g += (p >> 8) & 0xff;
        red += (p >> 16) & 0xff;
        a += p >> 24;
    };
    const auto remove = [&](uint32_t p) {
        b -= p & 0xff;
        g -= (p >> 8) & 0xff;
        red -= (p >> 16) & 0xff;
        a -= p >> 24;
    };
    // A larger sum never gives a smaller mean, so a colour channel that starts no greater than
    // alpha stays so, as premultiplied pixels require.
    const auto mean = [reciprocal](uint32_t sum) {
        return static_cast<uint32_t>((sum * reciprocal + (uint64_t(1) << 31)) >> 32);
    };
    // Fills the window centred on pixel 0, including the r positions before the line starts.
    for (int k = -r; k <= r; ++k)
        add(at(k));
    for (int i = 0; i < n; ++i) {
        out[i] = mean(b) | (mean(g) << 8) | (mean(red) << 16) | (mean(a) << 24);
        // Sliding the window costs one removal and one addition, whatever r is. With r = 1,
        // clamping and inputs 3, 6, 9, the sums are 12, 18, 24 and the outputs 4, 6, 8. The
        // removed pixel is read after out[i] is written, so in and out must be different buffers.
        remove(at(i - r));
        add(at(i + r + 1));
    }
}

// A pixel buffer left uninitialised: every pixel is written before it is read.
using Buffer = std::unique_ptr<uint32_t[]>;

Buffer makeBuffer(size_t count)
{
    // Plain new leaves the words unset, where make_unique or a vector would first zero them.
    return Buffer(new uint32_t[count]);
}

// Runs the three box passes along every row of a width × height buffer.
void blurRows(uint32_t* pixels, int width, int height, const std::array<int, 3>& radii, bool clamp)
{
    // Two scratch lines serve all rows. The passes go row to a, a to b, b to row, so no pass
    // writes over its own input.
    std::vector<uint32_t> a(static_cast<size_t>(width));
    std::vector<uint32_t> b(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * width;
        boxLine(row, a.data(), width, radii[0], clamp);
        boxLine(a.data(), b.data(), width, radii[1], clamp);
        boxLine(b.data(), row, width, radii[2], clamp);
    }
}

// Transposes the columns [x0, x0 + columns) of a width × height buffer into a buffer whose rows are those
// columns.
Buffer transposed(const uint32_t* pixels, int width, int height, int x0, int columns)
{
    Buffer result = makeBuffer(static_cast<size_t>(columns) * height);
    // Working in 32 × 32 tiles keeps both the reads along rows and the writes down columns within
    // a small stretch of memory at a time.
    constexpr int tile = 32;
    for (int yy = 0; yy < height; yy += tile) {
        for (int xx = 0; xx < columns; xx += tile) {
            const int yEnd = std::min(yy + tile, height);
            const int xEnd = std::min(xx + tile, columns);
            for (int y = yy; y < yEnd; ++y) {
                const uint32_t* in = pixels + static_cast<size_t>(y) * width + x0;
                for (int x = xx; x < xEnd; ++x)
                    result[static_cast<size_t>(x) * height + y] = in[x];
            }
        }
    }
    return result;
}

}  // namespace

namespace GaussianBlurFilter {

// A box of width w has variance (w² - 1) / 12, and successive variances add up. The ideal width
// makes three equal boxes total sigma²; since widths must be odd integers, the passes are split
// between the two odd neighbours. Sigma 2 has an ideal of 4.12, so lower is 3 and upper 5; m is
// 1.5, which rounds to 2, giving 3, 3, 5. Sigma must be positive and finite.
std::array<int, 3> boxWidths(double sigma)
{
    constexpr int passes = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    // An even width has no centre pixel and would shift the image by half a pixel.
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes)
        / (-4.0 * lower - 4.0);
    const int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i)
        widths[static_cast<size_t>(i)] = i < lowerCount ? lower : upper;
    return widths;
}

int reach(double sigma)
{
    // Written as a negation so that NaN is caught too. A sigma of 2 gives 1 + 1 + 2 = 4.
    if (!(sigma > 0) || !std::isfinite(sigma))
        return 0;
    int total = 0;
    for (int width : boxWidths(sigma))
        total += (width - 1) / 2;
    return total;
}

QImage blurred(const QImage& source, double sigma, EdgeMode edgeMode)
{
    return blurred(source, sigma, edgeMode, source.rect());
}

// The clip may extend past the image; the edge mode then decides what fills the outside part, and
// the result still has the clip's full size.
QImage blurred(const QImage& sourceImage, double sigma, EdgeMode edgeMode, const QRect& clip)
{
    if (clip.isEmpty() || sourceImage.isNull())
        return {};
    const QImage source = sourceImage.format() == QImage::Format_ARGB32_Premultiplied
        ? sourceImage
        : sourceImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool clamp = edgeMode == EdgeMode::clamp;
    QImage result(clip.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};

    // Radii left at zero go with a reach of zero, which skips both blurs and leaves a plain copy.
    // Very small sigmas, whose widths are all 1, end the same way.
    std::array<int, 3> radii{0, 0, 0};
    if (sigma > 0 && std::isfinite(sigma)) {
        const std::array<int, 3> widths = boxWidths(sigma);
        for (size_t i = 0; i < 3; ++i)
            radii[i] = (widths[i] - 1) / 2;
    }
    const int reach = GaussianBlurFilter::reach(sigma);

    // The work area is the clip plus the blur's reach; what lies outside the image repeats its edge or is clear.
    const QRect work = clip.adjusted(-reach, -reach, reach, reach);
    const int width = work.width();
    const int height = work.height();
    Buffer pixels = makeBuffer(static_cast<size_t>(width) * height);
    const int lastX = source.width() - 1;
    const int lastY = source.height() - 1;
    for (int y = 0; y < height; ++y) {
        const int sy = work.top() + y;
        uint32_t* out = pixels.get() + static_cast<size_t>(y) * width;
        if (!clamp && (sy < 0 || sy > lastY)) {
            std::fill(out, out + width, 0u);
            continue;
        }
        // In transparent mode rows outside the image were dealt with above, so clamping the row
        // has an effect in clamp mode alone.
        const auto* line = reinterpret_cast<const uint32_t*>(source.constScanLine(std::clamp(sy, 0, lastY)));
        for (int x = 0; x < width; ++x) {
            const int sx = work.left() + x;
            if (sx >= 0 && sx <= lastX)
                out[x] = line[sx];
            else
                out[x] = clamp ? line[std::clamp(sx, 0, lastX)] : 0u;
        }
    }

    // boxLine treats the work area's border as the image's edge, which is wrong where real pixels
    // continue. The error creeps inwards by one radius per pass, so after three passes it has
    // covered exactly the margin and not yet touched the clip.
    if (reach > 0)
        blurRows(pixels.get(), width, height, radii, clamp);
    // Columns become rows; only the clip's columns are still needed.
    const Buffer columns = transposed(pixels.get(), width, height, reach, clip.width());
    pixels.reset();
    // In the transposed buffer a row is an original column, so height is now the line length and
    // the clip's width the number of lines.
    if (reach > 0)
        blurRows(columns.get(), height, clip.width(), radii, clamp);
    for (int y = 0; y < clip.height(); ++y) {
        auto* out = reinterpret_cast<uint32_t*>(result.scanLine(y));
        // Swapping the indices transposes back, and adding reach skips the top margin. A 100 × 50
        // clip with reach 9 has 100 lines of 68 pixels, and its top-left pixel is at index 9.
        for (int x = 0; x < clip.width(); ++x)
            out[x] = columns[static_cast<size_t>(x) * height + y + reach];
    }
    return result;
}

}  // namespace GaussianBlurFilter
