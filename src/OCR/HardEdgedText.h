#pragma once

#include <QImage>
#include <QRect>

#include <vector>

// Whether a page's text is drawn without smoothing: a bitmap font (xterm's `fixed`), whose every pixel is either
// the ground or the ink, where a smoothed font's edges take the greys between. Enlarged and softened further, such
// text takes the shapes of the smoothed fonts the engine learnt from.
namespace HardEdgedText {

// Greys this close (0...255) to a line's commonest one are its ground.
constexpr int groundTolerance = 8;
// A grey that at least this share of a line's other pixels take is one of its inks.
constexpr double inkShare = 0.05;
// A line is drawn without smoothing when at most this share of its pixels that are not ground take no ink's grey.
constexpr double greysBetweenShare = 0.08;

// Whether most of `lines` in `grey` (Grayscale8) are drawn without smoothing.
bool isHardEdged(const QImage& grey, const std::vector<QRect>& lines);

}  // namespace HardEdgedText
