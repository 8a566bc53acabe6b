#include "Platform/Imaging/PngRowFilter.h"

#include <algorithm>
#include <cstdlib>

namespace PngRowFilter {
namespace {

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

enum Kind : uint8_t { sub = 1, up = 2, paeth = 4 };

// The filtered byte of `row` at `i` (`above` is the previous row), whose left neighbours are `left` and
// `aboveLeft`.
template <Kind kind>
uint8_t filtered(const uint8_t* row, const uint8_t* above, size_t i, int left, int aboveLeft)
{
    if constexpr (kind == sub)
        return uint8_t(row[i] - left);
    else if constexpr (kind == up)
        return uint8_t(row[i] - above[i]);
    else
        return uint8_t(row[i] - paethPredictor(left, above[i], aboveLeft));
}

struct Costs
{
    uint64_t sub = 0;
    uint64_t up = 0;
    uint64_t paeth = 0;
};

// The row's cost under each filter, estimated from every fourth byte (every third with four bytes a pixel, so that
// the samples go round the channels) in one pass: on screen content the choice nearly always comes out as from
// every byte (files within a fraction of a percent), for a quarter of the work.
template <int bytesPerPixel>
Costs costsOf(const uint8_t* row, const uint8_t* above, size_t length)
{
    constexpr size_t step = bytesPerPixel == 3 ? 4 : 3;
    Costs costs;
    for (size_t i = bytesPerPixel; i < length; i += step) {
        const int left = row[i - bytesPerPixel];
        const int aboveLeft = above[i - bytesPerPixel];
        costs.sub += uint64_t(std::abs(int(int8_t(filtered<sub>(row, above, i, left, aboveLeft)))));
        costs.up += uint64_t(std::abs(int(int8_t(filtered<up>(row, above, i, left, aboveLeft)))));
        costs.paeth += uint64_t(std::abs(int(int8_t(filtered<paeth>(row, above, i, left, aboveLeft)))));
    }
    return costs;
}

// The first pixel has no left neighbour, which keeps the loop over the others free of that test.
template <Kind kind, int bytesPerPixel>
void apply(const uint8_t* row, const uint8_t* above, size_t length, uint8_t* out)
{
    *out++ = kind;
    for (size_t i = 0; i < std::min<size_t>(bytesPerPixel, length); ++i)
        out[i] = filtered<kind>(row, above, i, 0, 0);
    for (size_t i = bytesPerPixel; i < length; ++i)
        out[i] = filtered<kind>(row, above, i, row[i - bytesPerPixel], kind == paeth ? above[i - bytesPerPixel] : 0);
}

template <int bytesPerPixel>
void choose(const uint8_t* row, const uint8_t* above, size_t length, uint8_t* out)
{
    if (!above) {
        apply<sub, bytesPerPixel>(row, above, length, out);
        return;
    }
    const Costs costs = costsOf<bytesPerPixel>(row, above, length);
    if (costs.up <= costs.sub && costs.up <= costs.paeth)
        apply<up, bytesPerPixel>(row, above, length, out);
    else if (costs.sub <= costs.paeth)
        apply<sub, bytesPerPixel>(row, above, length, out);
    else
        apply<paeth, bytesPerPixel>(row, above, length, out);
}

}  // namespace

void filter(const uint8_t* row, const uint8_t* above, size_t length, int bytesPerPixel, uint8_t* out)
{
    if (bytesPerPixel == 4)
        choose<4>(row, above, length, out);
    else
        choose<3>(row, above, length, out);
}

}  // namespace PngRowFilter
