#include "Annotation/Crop/AnnotationCropGeometry.h"

#include <algorithm>
#include <cmath>

namespace AnnotationCropGeometry {

namespace {

using Handle = AnnotationResizeHandle;

bool movesLeft(Handle h) { return h == Handle::left || h == Handle::topLeft || h == Handle::bottomLeft; }
bool movesRight(Handle h) { return h == Handle::right || h == Handle::topRight || h == Handle::bottomRight; }
bool movesTop(Handle h) { return h == Handle::top || h == Handle::topLeft || h == Handle::topRight; }
bool movesBottom(Handle h) { return h == Handle::bottom || h == Handle::bottomLeft || h == Handle::bottomRight; }

}  // namespace

Rect resized(const Rect& rect, AnnotationResizeHandle handle, double dx, double dy, std::optional<double> ratio, const Rect& bounds)
{
    const Rect& r = rect;
    const Rect& b = bounds;
    double minX = r.minX(), maxX = r.maxX(), minY = r.minY(), maxY = r.maxY();
    if (movesLeft(handle))
        minX = std::min(std::max(r.minX() + dx, b.minX()), r.maxX() - minimumSide);
    if (movesRight(handle))
        maxX = std::max(std::min(r.maxX() + dx, b.maxX()), minX + minimumSide);
    if (movesBottom(handle))
        minY = std::min(std::max(r.minY() + dy, b.minY()), r.maxY() - minimumSide);
    if (movesTop(handle))
        maxY = std::max(std::min(r.maxY() + dy, b.maxY()), minY + minimumSide);
    double width = maxX - minX;
    double height = maxY - minY;
    if (!ratio || !(*ratio > 0))
        return {minX, minY, width, height};
    const double q = *ratio;

    if (handle == Handle::left || handle == Handle::right) {
        height = width / q;
        const double limit = 2 * std::min(r.midY() - b.minY(), b.maxY() - r.midY());
        if (height > limit) {
            height = limit;
            width = height * q;
        }
        const double x = handle == Handle::left ? maxX - width : minX;
        return {x, r.midY() - height / 2, width, height};
    }
    if (handle == Handle::top || handle == Handle::bottom) {
        width = height * q;
        const double limit = 2 * std::min(r.midX() - b.minX(), b.maxX() - r.midX());
        if (width > limit) {
            width = limit;
            height = width / q;
        }
        const double y = handle == Handle::bottom ? maxY - height : minY;
        return {r.midX() - width / 2, y, width, height};
    }

    double candidateWidth = std::max(width, height * q);
    double candidateHeight = candidateWidth / q;
    const bool right = movesRight(handle);
    const bool top = movesTop(handle);
    const double availableWidth = right ? b.maxX() - minX : r.maxX() - b.minX();
    const double availableHeight = top ? b.maxY() - minY : maxY - b.minY();
    const double scale = std::min({1.0, availableWidth / candidateWidth, availableHeight / candidateHeight});
    candidateWidth *= scale;
    candidateHeight *= scale;
    // The corner opposite the handle stays put.
    const double x = right ? minX : r.maxX() - candidateWidth;
    const double y = top ? minY : r.maxY() - candidateHeight;
    return {x, y, candidateWidth, candidateHeight};
}

Rect moved(const Rect& rect, const Point& offset, const Rect& bounds)
{
    const double x = std::min(std::max(bounds.maxX() - rect.width(), bounds.minX()), std::max(rect.minX() + offset.x, bounds.minX()));
    const double y = std::min(std::max(bounds.maxY() - rect.height(), bounds.minY()), std::max(rect.minY() + offset.y, bounds.minY()));
    return {x, y, rect.width(), rect.height()};
}

Rect placed(const Size& size, const Point& center, const Rect& bounds)
{
    const double x = std::min(std::max(bounds.maxX() - size.width, bounds.minX()), std::max(center.x - size.width / 2, bounds.minX()));
    const double y = std::min(std::max(bounds.maxY() - size.height, bounds.minY()), std::max(center.y - size.height / 2, bounds.minY()));
    return {x, y, size.width, size.height};
}

Rect pixelRect(const Rect& cropRect, const Rect& imageRect, double pixelsPerPoint)
{
    const double s = pixelsPerPoint;
    const double imageWidth = std::round(s * imageRect.width());
    const double imageHeight = std::round(s * imageRect.height());
    const auto clampTo = [](double value, double limit) { return std::clamp(value, 0.0, std::max(limit, 0.0)); };
    const double left = clampTo(std::round(s * (cropRect.minX() - imageRect.minX())), imageWidth);
    const double right = clampTo(std::round(s * (cropRect.maxX() - imageRect.minX())), imageWidth);
    const double top = clampTo(std::round(s * (imageRect.maxY() - cropRect.maxY())), imageHeight);
    const double bottom = clampTo(std::round(s * (imageRect.maxY() - cropRect.minY())), imageHeight);
    // An image without pixels still gives a rect at 0 rather than at -1.
    const double x = std::max(0.0, std::min(left, imageWidth - 1));
    const double y = std::max(0.0, std::min(top, imageHeight - 1));
    return {x, y, std::max(1.0, right - left), std::max(1.0, bottom - top)};
}

}  // namespace AnnotationCropGeometry
