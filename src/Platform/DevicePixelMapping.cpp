/*
 * Converts rectangles between one monitor's device pixels and logical points: subtract the corner
 * in one space, scale, add the corner in the other.
 */
#include "Platform/DevicePixelMapping.h"

#include <algorithm>
#include <cmath>

DevicePixelMapping::DevicePixelMapping(QPointF logicalOrigin, QPoint nativeOrigin, double pixelsPerPoint)
    : m_logicalOrigin(logicalOrigin), m_nativeOrigin(nativeOrigin), m_pixelsPerPoint(pixelsPerPoint)
{
}

QRectF DevicePixelMapping::toLogical(const QRect& pixels) const
{
    const double scale = m_pixelsPerPoint;
    // The scale divides here, so it must not be zero.
    return QRectF(m_logicalOrigin.x() + (pixels.x() - m_nativeOrigin.x()) / scale,
                  m_logicalOrigin.y() + (pixels.y() - m_nativeOrigin.y()) / scale, pixels.width() / scale,
                  pixels.height() / scale);
}

QRect DevicePixelMapping::toPixels(const QRectF& points) const
{
    const auto pixels = [this](double length) { return int(std::lround(length * m_pixelsPerPoint)); };
    // At 1.5 pixels per point a width of 3 points gives lround(4.5) = 5 pixels, and 0.2 points
    // gives 0, raised to 1.
    return QRect(m_nativeOrigin.x() + pixels(points.left() - m_logicalOrigin.x()),
                 m_nativeOrigin.y() + pixels(points.top() - m_logicalOrigin.y()), std::max(1, pixels(points.width())),
                 std::max(1, pixels(points.height())));
}
