/*
 * Checks whether a video buffer is large enough for its layout and copies part of its picture out
 * as opaque pixels. The copy checks no bounds itself, so fitsIn must already hold for the data and
 * the rectangle must lie inside the picture.
 */
#include "Platform/Wayland/PipeWireFrameLayout.h"

#include <spa/param/video/raw.h>

#include <cstring>

std::optional<PipeWireFrameLayout::Order> PipeWireFrameLayout::orderOfSpaFormat(std::uint32_t spaVideoFormat)
{
    switch (spaVideoFormat) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
        return Order::bgrx;
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
        return Order::rgbx;
    default:
        return std::nullopt;
    }
}

QRect PipeWireFrameLayout::pictureRect() const
{
    const QRect whole(QPoint(0, 0), size);
    // A crop that reaches even one pixel outside the buffer is ignored as a whole, not clipped.
    if (crop.isEmpty() || !whole.contains(crop))
        return whole;
    return crop;
}

bool PipeWireFrameLayout::fitsIn(std::size_t bytes) const
{
    if (size.isEmpty() || stride < 4 * size.width())
        return false;
    // The last row needs no padding after it: 3 x 2 pixels with a stride of 16 need 16 + 12 = 28
    // bytes, not 32.
    const std::size_t needed = std::size_t(stride) * std::size_t(size.height() - 1) + 4 * std::size_t(size.width());
    return bytes >= needed;
}

void PipeWireFrameLayout::copy(const uchar* data, const QRect& rect, QImage& target) const
{
    if (target.size() != rect.size() || target.format() != QImage::Format_RGB32)
        target = QImage(rect.size(), QImage::Format_RGB32);
    const QPoint origin = pictureRect().topLeft() + rect.topLeft();
    for (int y = 0; y < rect.height(); ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            data + std::size_t(origin.y() + y) * std::size_t(stride) + 4 * std::size_t(origin.x()));
        auto* row = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        if (order == Order::bgrx) {
            std::memcpy(row, source, 4 * std::size_t(rect.width()));
            for (int x = 0; x < rect.width(); ++x)
                row[x] |= 0xff000000u;
        } else {
            // Bytes R, G, B, X read as a little-endian word are 0xXXBBGGRR.
            for (int x = 0; x < rect.width(); ++x) {
                const std::uint32_t pixel = source[x];
                // Bytes 11 22 33 00 are read as 0x00332211 and become 0xff112233: red moves up,
                // blue moves down, green stays.
                row[x] = 0xff000000u | ((pixel & 0xffu) << 16) | (pixel & 0xff00u) | ((pixel >> 16) & 0xffu);
            }
        }
    }
}
