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

double magnification(const QSizeF& visible, const QSizeF& drawn, bool fitsWholeCanvas, double scrollBarExtent)
{
    const bool valid = visible.width() > 0 && visible.height() > 0 && drawn.width() > 0 && drawn.height() > 0;
    double scale = 1;
    if (valid && fitsWholeCanvas) {
        scale = std::min({1.0, std::max(visible.width() - wholeCanvasMargin, 1.0) / drawn.width(),
                          std::max(visible.height() - wholeCanvasMargin, 1.0) / drawn.height()});
    } else if (valid) {
        const double fit = std::min({1.0, std::max(visible.width(), 1.0) / drawn.width(),
                                     std::max(visible.height(), 1.0) / drawn.height()});
        if (fit < 1) {
            // The scale that fills the visible length on one axis, `less` points of it taken by a scroll bar.
            const auto filling = [](double visibleLength, double drawnLength, double less) {
                return (std::max(visibleLength - less, 1.0) + fillOverscan) / drawnLength;
            };
            const double byWidth = filling(visible.width(), drawn.width(), 0);
            const double byHeight = filling(visible.height(), drawn.height(), 0);
            scale = std::max(byWidth, byHeight);
            // The other axis scrolls when it overhangs by more than the centring tolerance; its scroll bar then
            // covers part of the filled axis, which is fitted to what is left beside it.
            const bool heightFilled = byHeight >= byWidth;
            const double overhang = heightFilled ? drawn.width() * scale - visible.width()
                                                 : drawn.height() * scale - visible.height();
            if (scrollBarExtent > 0 && overhang > centringTolerance) {
                scale = heightFilled ? std::max(filling(visible.height(), drawn.height(), scrollBarExtent), byWidth)
                                     : std::max(filling(visible.width(), drawn.width(), scrollBarExtent), byHeight);
            }
            scale = std::min(1.0, scale);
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
