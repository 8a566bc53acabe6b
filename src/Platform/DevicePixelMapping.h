#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

// How one monitor's device pixels lie under the logical points the rest of the program works in: the monitor's
// top-left corner in both spaces and how many pixels make one point.
class DevicePixelMapping
{
public:
    DevicePixelMapping(QPointF logicalOrigin, QPoint nativeOrigin, double pixelsPerPoint);

    // A rectangle of the monitor's device pixels in logical points.
    QRectF toLogical(const QRect& pixels) const;
    // A rectangle of logical points in the monitor's device pixels: each edge's distance from the corner is
    // rounded to the nearest pixel, and the result is at least one pixel wide and high.
    QRect toPixels(const QRectF& points) const;

private:
    QPointF m_logicalOrigin;
    QPoint m_nativeOrigin;
    double m_pixelsPerPoint;
};
