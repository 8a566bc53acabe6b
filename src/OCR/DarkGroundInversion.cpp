#include "OCR/DarkGroundInversion.h"

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// A ground's dark runs are at least smallestGround pixels long; fewer such runs side by side than thickestRule are
// a rule or a frame's edge, not a ground (a pager's highlighted prompt, a selected row are grounds). Text never makes
// such runs: its strokes are as short as its letters, however its columns line up.
constexpr int smallestGround = 64;
constexpr int thickestRule = 8;

// The page's pixels, dark or not, with the connected stretches (across and down) of each kind numbered.
class PixelRegions
{
public:
    PixelRegions(std::vector<bool> dark, int width, int height)
        : m_dark(std::move(dark))
        , m_width(width)
        , m_height(height)
        , m_label(m_dark.size())
    {
        std::vector<std::uint32_t> parent;
        const auto find = [&parent](std::uint32_t k) {
            while (parent[k] != k)
                k = parent[k] = parent[parent[k]];
            return k;
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at = index(x, y);
                const bool joinsLeft = x > 0 && m_dark[at - 1] == m_dark[at];
                const bool joinsUp = y > 0 && m_dark[at - std::size_t(width)] == m_dark[at];
                if (!joinsLeft && !joinsUp) {
                    m_label[at] = std::uint32_t(parent.size());
                    parent.push_back(m_label[at]);
                } else if (joinsLeft && joinsUp) {
                    const std::uint32_t left = find(m_label[at - 1]);
                    const std::uint32_t up = find(m_label[at - std::size_t(width)]);
                    parent[std::max(left, up)] = std::min(left, up);
                    m_label[at] = std::min(left, up);
                } else {
                    m_label[at] = joinsLeft ? m_label[at - 1] : m_label[at - std::size_t(width)];
                }
            }
        }
        // Regions numbered 0, 1, ... in the order they first appear.
        std::vector<std::uint32_t> number(parent.size(), UINT32_MAX);
        for (std::uint32_t& label : m_label) {
            std::uint32_t& region = number[find(label)];
            if (region == UINT32_MAX) {
                region = std::uint32_t(m_boxes.size());
                m_boxes.emplace_back();
            }
            label = region;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                m_boxes[m_label[index(x, y)]] |= QRect(x, y, 1, 1);
        }
    }

    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(m_width) + std::size_t(x); }
    bool dark(std::size_t at) const { return m_dark[at]; }
    std::uint32_t region(std::size_t at) const { return m_label[at]; }
    std::size_t regionCount() const { return m_boxes.size(); }
    const QRect& box(std::uint32_t region) const { return m_boxes[region]; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Calls `visit(a, b)` for every two neighbouring pixels, across and down, of different regions.
    template<typename Visit>
    void forEachBorder(Visit visit) const
    {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const std::size_t at = index(x, y);
                if (x + 1 < m_width && m_label[at + 1] != m_label[at])
                    visit(at, at + 1);
                if (y + 1 < m_height && m_label[at + std::size_t(m_width)] != m_label[at])
                    visit(at, at + std::size_t(m_width));
            }
        }
    }

private:
    std::vector<bool> m_dark;
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_label;
    std::vector<QRect> m_boxes;
};

// Dark pixels that lie in a band of long dark runs, along the rows or down the columns.
std::vector<bool> groundSeeds(const std::vector<bool>& dark, int width, int height)
{
    std::vector<bool> seeds(dark.size());
    const auto markBands = [&](int lines, int lineLength, std::size_t step, std::size_t lineStep) {
        // How many lines in a row, up to this one, have a long run through each place along them.
        std::vector<int> stacked(static_cast<std::size_t>(lineLength));
        for (int k = 0; k < lines; ++k) {
            const std::size_t first = std::size_t(k) * lineStep;
            for (int i = 0; i < lineLength;) {
                if (!dark[first + std::size_t(i) * step]) {
                    stacked[std::size_t(i++)] = 0;
                    continue;
                }
                int end = i;
                while (end < lineLength && dark[first + std::size_t(end) * step])
                    ++end;
                const bool longRun = end - i >= smallestGround;
                for (; i < end; ++i) {
                    int& depth = stacked[std::size_t(i)];
                    depth = longRun ? depth + 1 : 0;
                    if (depth == thickestRule) {
                        for (int back = 0; back < thickestRule; ++back)
                            seeds[first - std::size_t(back) * lineStep + std::size_t(i) * step] = true;
                    } else if (depth > thickestRule) {
                        seeds[first + std::size_t(i) * step] = true;
                    }
                }
            }
        }
    };
    markBands(height, width, 1, std::size_t(width));
    markBands(width, height, std::size_t(width), 1);
    return seeds;
}

// Which regions turn: the grounds, the light regions no larger than text that only grounds and their own holes touch,
// and those holes (the dark inside of a light "0").
std::vector<bool> turningRegions(const PixelRegions& regions, const std::vector<bool>& seeds)
{
    const std::size_t count = regions.regionCount();
    std::vector<bool> ground(count);
    for (std::size_t at = 0; at < seeds.size(); ++at) {
        if (seeds[at])
            ground[regions.region(at)] = true;
    }
    std::vector<bool> touchesGround(count);
    std::vector<bool> touchesOther(count);
    regions.forEachBorder([&](std::size_t a, std::size_t b) {
        if (regions.dark(a) == regions.dark(b))
            return;
        const std::uint32_t light = regions.dark(a) ? regions.region(b) : regions.region(a);
        const std::uint32_t dark = regions.dark(a) ? regions.region(a) : regions.region(b);
        if (ground[dark])
            touchesGround[light] = true;
        else if (!regions.box(light).contains(regions.box(dark)))
            touchesOther[light] = true;
    });
    std::vector<bool> turning = ground;
    for (std::uint32_t region = 0; region < count; ++region) {
        const QRect& box = regions.box(region);
        turning[region] = turning[region]
            || (touchesGround[region] && !touchesOther[region] && box.height() <= DarkGroundInversion::textHeight
                && box.width() <= DarkGroundInversion::textWidth);
    }
    // A turning letter's holes turn with it.
    std::vector<bool> result = turning;
    regions.forEachBorder([&](std::size_t a, std::size_t b) {
        if (regions.dark(a) == regions.dark(b))
            return;
        const std::uint32_t light = regions.dark(a) ? regions.region(b) : regions.region(a);
        const std::uint32_t dark = regions.dark(a) ? regions.region(a) : regions.region(b);
        if (!ground[light] && turning[light] && !ground[dark] && regions.box(light).contains(regions.box(dark)))
            result[dark] = true;
    });
    return result;
}

}  // namespace

QImage DarkGroundInversion::inverted(const QImage& page)
{
    const int channels = page.format() == QImage::Format_Grayscale8 ? 1 : 4;
    const int width = page.width();
    const int height = page.height();
    std::vector<bool> dark(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const uchar* pixel = line + x * channels;
            const int grey = channels == 1 ? int(*pixel) : (299 * pixel[0] + 587 * pixel[1] + 114 * pixel[2]) / 1000;
            dark[std::size_t(y) * std::size_t(width) + std::size_t(x)] = grey < darkGround;
        }
    }
    const std::vector<bool> seeds = groundSeeds(dark, width, height);
    if (std::none_of(seeds.begin(), seeds.end(), [](bool seed) { return seed; }))
        return page;
    const PixelRegions regions(std::move(dark), width, height);
    const std::vector<bool> turning = turningRegions(regions, seeds);
    // In grey: turned colours (a badge over a picture, a coloured panel) leave Tesseract's thresholding of the
    // colours no ground to find.
    QImage result = page.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar* line = result.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (turning[regions.region(regions.index(x, y))])
                line[x] = uchar(255 - line[x]);
        }
    }
    return result;
}
