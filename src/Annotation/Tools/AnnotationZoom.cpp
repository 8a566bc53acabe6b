/*
 * Steps through a fixed ascending list of zoom levels, scales continuously for the wheel, and
 * shifts the visible origin so a chosen point holds still. The functions keep no state.
 */
#include "Annotation/Tools/AnnotationZoom.h"

#include <algorithm>
#include <cmath>

namespace AnnotationZoom {

namespace {
constexpr double kLevelMargin = 0.001;
}

std::optional<double> levelAbove(double magnification)
{
    for (double level : levels) {
        if (level > magnification + kLevelMargin)
            return level;
    }
    return std::nullopt;
}

std::optional<double> levelBelow(double magnification)
{
    // Walks from the largest level down, so the first hit is the nearest. From 1.0005 the limit is
    // 0.9995, which skips 1 and gives 0.9.
    for (auto it = levels.crbegin(); it != levels.crend(); ++it) {
        if (*it < magnification - kLevelMargin)
            return *it;
    }
    return std::nullopt;
}

double wheelTarget(double magnification, double dy, bool preciseDelta)
{
    const double factor = preciseDelta ? 1 : 3;
    const double target = magnification * (1 + dy * factor / 100);
    // An overflowing or NaN delta leaves the zoom at its current value, limited to the range.
    if (!std::isfinite(target))
        return std::clamp(magnification, minimumMagnification, maximumMagnification);
    return std::clamp(target, minimumMagnification, maximumMagnification);
}

QPointF anchoredOrigin(const QPointF& anchor, const QPointF& origin, double magnification, double target)
{
    if (target == 0 || !std::isfinite(target) || !std::isfinite(magnification))
        return origin;
    // With anchor 100, origin 0 and zoom 1 to 2, the ratio is 0.5 and the new origin 50; the
    // anchor's screen offset stays 100.
    const double ratio = magnification / target;
    return {anchor.x() - ratio * (anchor.x() - origin.x()), anchor.y() - ratio * (anchor.y() - origin.y())};
}

}  // namespace AnnotationZoom
