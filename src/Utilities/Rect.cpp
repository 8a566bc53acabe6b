/*
 * Rectangle arithmetic on doubles in which a stored size may be negative. The edge getters sort
 * the two sides, and the other operations build on them or on standardized(), so a rectangle's
 * direction does not change the result. The null rectangle is recognised by its infinite origin
 * alone, so operations that compute a new rectangle test for it before doing arithmetic.
 */
#include "Utilities/Rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kHuge = std::numeric_limits<double>::max();
}  // namespace

Rect Rect::null()
{
    return {kInfinity, kInfinity, 0, 0};
}

Rect Rect::infinite()
{
    // Starting at minus half the largest double keeps the far edge finite: -kHuge / 2 + kHuge is
    // kHuge / 2.
    return {-kHuge / 2, -kHuge / 2, kHuge, kHuge};
}

bool Rect::operator==(const Rect& other) const
{
    // Null equals only null, whatever sizes are stored with it.
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    const Rect a = standardized();
    const Rect b = other.standardized();
    return a.origin == b.origin && a.size == b.size;
}

double Rect::width() const { return std::fabs(size.width); }
double Rect::height() const { return std::fabs(size.height); }
// With origin.x 10 and width -4, minX() is 6 and maxX() is 10.
double Rect::minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
double Rect::maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
double Rect::midX() const { return origin.x + size.width / 2; }
double Rect::minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
double Rect::maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
double Rect::midY() const { return origin.y + size.height / 2; }

bool Rect::isNull() const
{
    return std::isinf(origin.x) && origin.x > 0 && std::isinf(origin.y) && origin.y > 0;
}

bool Rect::isEmpty() const
{
    return isNull() || size.width == 0 || size.height == 0;
}

bool Rect::isInfinite() const
{
    return *this == infinite();
}

Rect Rect::standardized() const
{
    if (isNull())
        return null();
    return {minX(), minY(), width(), height()};
}

Rect Rect::integral() const
{
    if (isNull())
        return null();
    // Rounds the edges, not the size: x 0.5 with width 1 becomes 0 to 2, so width 2.
    const double x0 = std::floor(minX());
    const double y0 = std::floor(minY());
    const double x1 = std::ceil(maxX());
    const double y1 = std::ceil(maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::insetBy(double dx, double dy) const
{
    if (isNull())
        return null();
    const Rect r = standardized();
    const double w = r.size.width - 2 * dx;
    const double h = r.size.height - 2 * dy;
    // Exactly zero is kept: width 10 with dx 5 leaves width 0, while dx 6 gives -2 and so null.
    if (w < 0 || h < 0)
        return null();
    return {r.origin.x + dx, r.origin.y + dy, w, h};
}

Rect Rect::offsetBy(double dx, double dy) const
{
    if (isNull())
        return null();
    const Rect r = standardized();
    return {r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height};
}

Rect Rect::intersection(const Rect& other) const
{
    if (isNull() || other.isNull())
        return null();
    const double x0 = std::max(minX(), other.minX());
    const double y0 = std::max(minY(), other.minY());
    const double x1 = std::min(maxX(), other.maxX());
    const double y1 = std::min(maxY(), other.maxY());
    // Touching edges pass: 0 to 5 and 5 to 9 give a rectangle of width 0 at 5.
    if (x1 < x0 || y1 < y0)
        return null();
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::united(const Rect& other) const
{
    // Null adds nothing to a union; its infinite origin would otherwise stretch the far edges to
    // infinity.
    if (isNull())
        return other.standardized();
    if (other.isNull())
        return standardized();
    const double x0 = std::min(minX(), other.minX());
    const double y0 = std::min(minY(), other.minY());
    const double x1 = std::max(maxX(), other.maxX());
    const double y1 = std::max(maxY(), other.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Rect::intersects(const Rect& other) const
{
    if (isEmpty() || other.isEmpty())
        return false;
    // A shared edge yields an overlap without area, which does not count here.
    const Rect overlap = intersection(other);
    return !overlap.isNull() && !overlap.isEmpty();
}

bool Rect::contains(const Point& point) const
{
    if (isEmpty())
        return false;
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::contains(const Rect& other) const
{
    if (isNull() || other.isNull() || isEmpty())
        return false;
    // Edges may coincide, so a rectangle with area contains itself.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}
