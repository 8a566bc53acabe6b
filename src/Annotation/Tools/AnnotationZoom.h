#pragma once

#include <QPointF>

#include <array>
#include <optional>

// The canvas's magnification steps and the arithmetic of zooming around a fixed point.
namespace AnnotationZoom {

inline constexpr std::array<double, 17> levels{0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1,   1.1,
                                               1.25, 1.5,  1.75, 2,   2.5,  3,   4,   5};
inline constexpr double minimumMagnification = 0.25;
inline constexpr double maximumMagnification = 5;

// The next level above / below `magnification` by more than 0.001, so a value on a level moves on; none at the
// ends.
std::optional<double> levelAbove(double magnification);
std::optional<double> levelBelow(double magnification);
// Ctrl-wheel: m · (1 + dy · f / 100), f = 1 for pixel (touchpad) deltas and 3 for wheel lines, kept within the
// magnification limits. `dy` in pixels or lines.
double wheelTarget(double magnification, double dy, bool preciseDelta);
// The new visible origin that keeps the document point `anchor` where it is on screen when the magnification
// goes from `magnification` to `target` (all in document units); the origin stays for a zero or non-finite
// target.
QPointF anchoredOrigin(const QPointF& anchor, const QPointF& origin, double magnification, double target);

}  // namespace AnnotationZoom
