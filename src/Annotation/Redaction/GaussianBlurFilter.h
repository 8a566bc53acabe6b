#pragma once

#include <QImage>
#include <QRect>

#include <array>

// A Gaussian blur approximated by three box blurs per axis (constant cost per pixel, whatever the radius), on
// premultiplied ARGB32.
namespace GaussianBlurFilter {
enum class EdgeMode {
    clamp,        // the edge pixels repeat outwards: no fade at the borders
    transparent,  // outside the image is transparent: the blur spreads into the margin
};

// The three box widths (odd) whose succession approximates a Gaussian of standard deviation `sigma`.
std::array<int, 3> boxWidths(double sigma);
// How far, in pixels, the blur reads around each output pixel.
int reach(double sigma);

// The blurred pixels of `clip` (image rows, top-down) as a new image of the clip's size; only the clip plus the
// blur's reach is read. A sigma at or below zero copies the clip. An empty clip gives a null image.
QImage blurred(const QImage& source, double sigma, EdgeMode edgeMode, const QRect& clip);
QImage blurred(const QImage& source, double sigma, EdgeMode edgeMode);
}  // namespace GaussianBlurFilter
