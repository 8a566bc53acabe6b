#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

// How one PipeWire video buffer lays out its pixels, and the copy of a part of it into a Format_RGB32 image.
// Only 32-bit formats whose fourth byte is padding or alpha are taken: screen content is opaque, so alpha is
// set to full in every copy.
struct PipeWireFrameLayout {
    enum class Order {
        bgrx,  // bytes B, G, R, X in memory: what Format_RGB32 holds on a little-endian machine
        rgbx,  // bytes R, G, B, X: red and blue swap places in the copy
    };

    Order order = Order::bgrx;
    QSize size;       // pixels in the buffer
    int stride = 0;   // bytes from one row to the next, at least 4 * width
    QRect crop;       // the part that is the picture; the whole buffer when empty

    // The layout of one of the SPA video formats BGRx, BGRA, RGBx and RGBA; nothing for any other.
    static std::optional<Order> orderOfSpaFormat(std::uint32_t spaVideoFormat);

    // The picture's rectangle: the crop when it is set and lies inside the buffer, else the whole buffer.
    QRect pictureRect() const;
    // Whether `bytes` bytes of data can hold the buffer as laid out.
    bool fitsIn(std::size_t bytes) const;

    // Copies `rect` (in picture pixels, inside pictureRect().size()) of `data` into `target` as Format_RGB32,
    // reusing target when it already has the rect's size and format.
    void copy(const uchar* data, const QRect& rect, QImage& target) const;
};
