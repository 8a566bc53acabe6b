#include "App/Editor/AnnotationCanvasFit.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double wholeCanvasMargin = 48;
constexpr double fillOverscan = 2;
constexpr double minimumMagnification = 0.25;
constexpr double maximumMagnification = 5;
}  // namespace

namespace AnnotationCanvasFit {

double magnification(const Size& visible, const Size& drawn, bool fitsWholeCanvas)
{
    const bool valid = visible.width > 0 && visible.height > 0 && drawn.width > 0 && drawn.height > 0;
    double scale = 1;
    if (valid && fitsWholeCanvas) {
        scale = std::min({1.0, std::max(visible.width - wholeCanvasMargin, 1.0) / drawn.width,
                          std::max(visible.height - wholeCanvasMargin, 1.0) / drawn.height});
    } else if (valid) {
        const double fit = std::min({1.0, std::max(visible.width, 1.0) / drawn.width,
                                     std::max(visible.height, 1.0) / drawn.height});
        if (fit < 1) {
            scale = std::min(1.0, std::max((std::max(visible.width, 1.0) + fillOverscan) / drawn.width,
                                           (std::max(visible.height, 1.0) + fillOverscan) / drawn.height));
        }
    }
    return std::clamp(scale, minimumMagnification, maximumMagnification);
}

double constrainedOrigin(double proposed, double documentLength, double visibleLength, double magnification)
{
    const double tolerance = std::abs(magnification) > 0.001 ? centringTolerance / std::abs(magnification) : 4500;
    if (documentLength > 0 && documentLength - visibleLength <= tolerance)
        return std::floor((documentLength - visibleLength) / 2);
    return proposed;
}

}  // namespace AnnotationCanvasFit
