/*
 * Takes rectangles and painter coordinates from canvas points to widget pixels.
 */
#include "UI/Canvas/AnnotationCanvasMapping.h"

#include <algorithm>
#include <cmath>

QRectF AnnotationCanvasMapping::toWidget(const QRectF& rect) const
{
    const QRectF r = rect.normalized();
    return QRectF(toWidget(r.topLeft()), toWidget(r.bottomRight()));
}

QTransform AnnotationCanvasMapping::transform() const
{
    const double m = magnification;
    // The matrix form of (point - origin) * m: with origin (10, 20) and magnification 2, the point
    // (15, 25) lands on (10, 10).
    return QTransform(m, 0, 0, m, -origin.x() * m, -origin.y() * m);
}

QRectF AnnotationCanvasMapping::pixelAlignedOutline(const QRectF& rect) const
{
    const QRectF r = toWidget(rect);
    // Lines run through pixel centres: edges at 10.3 and 20.6 become 10.5 and 20.5. A rect too
    // small for that collapses to a line instead of turning inside out.
    const double left = std::round(r.left()) + 0.5;
    const double top = std::round(r.top()) + 0.5;
    const double right = std::round(r.right()) - 0.5;
    const double bottom = std::round(r.bottom()) - 0.5;
    return QRectF(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));
}
