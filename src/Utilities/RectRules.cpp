/*
 * Stateless QRectF helpers that normalize their input first, then work on the plain edges.
 */
#include "Utilities/RectRules.h"

#include <algorithm>
#include <cmath>

bool containsHalfOpen(const QRectF& rect, const QPointF& point)
{
    const QRectF r = rect.normalized();
    if (r.width() == 0 || r.height() == 0)
        return false;
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

QRectF outwardIntegral(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    const double left = std::floor(r.left());
    const double top = std::floor(r.top());
    // The size comes from the rounded edges: 0.5 to 1.5 becomes 0 to 2, width 2.
    return {left, top, std::ceil(r.right()) - left, std::ceil(r.bottom()) - top};
}

QRectF insetOrNull(const QRectF& rect, double dx, double dy)
{
    const QRectF r = rect.normalized();
    const double width = r.width() - 2 * dx;
    const double height = r.height() - 2 * dy;
    // Zero is still a result: width 10 with dx 5 leaves width 0, dx 6 gives -2 and the null
    // rectangle.
    if (width < 0 || height < 0)
        return {};
    return {r.x() + dx, r.y() + dy, width, height};
}

std::optional<QRectF> commonPart(const QRectF& a, const QRectF& b)
{
    const QRectF p = a.normalized();
    const QRectF q = b.normalized();
    const double left = std::max(p.left(), q.left());
    const double top = std::max(p.top(), q.top());
    const double right = std::min(p.right(), q.right());
    const double bottom = std::min(p.bottom(), q.bottom());
    // Strict comparison lets meeting edges through: 0 to 5 and 5 to 9 give left and right both 5.
    if (right < left || bottom < top)
        return std::nullopt;
    return QRectF(left, top, right - left, bottom - top);
}

QRectF unitedExtents(const QRectF& a, const QRectF& b)
{
    const QRectF p = a.normalized();
    const QRectF q = b.normalized();
    // No test for emptiness: a point at x 20 widens 0 to 10 into 0 to 20.
    const double left = std::min(p.left(), q.left());
    const double top = std::min(p.top(), q.top());
    return {left, top, std::max(p.right(), q.right()) - left, std::max(p.bottom(), q.bottom()) - top};
}
