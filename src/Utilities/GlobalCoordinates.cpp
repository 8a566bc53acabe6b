/*
 * Converts points and rectangles by shifting them to the primary screen's corner and, between y-up
 * and y-down spaces, mirroring y at its bottom edge. Rectangles are standardized first, so their
 * edges are in order.
 */
#include "Utilities/GlobalCoordinates.h"

namespace GlobalCoordinates {

Point bottomLeftFromRoot(const Point& root, const Rect& primary)
{
    return {root.x - primary.minX(), primary.maxY() - root.y};
}

Point rootFromBottomLeft(const Point& bottomLeft, const Rect& primary)
{
    return {bottomLeft.x + primary.minX(), primary.maxY() - bottomLeft.y};
}

// Mirroring swaps top and bottom, so the new y comes from the lower edge: on a primary 1080 high
// at y 0, a rectangle at y 100 with height 200 gets 1080 - 300 = 780.
Rect bottomLeftFromRoot(const Rect& root, const Rect& primary)
{
    const Rect r = root.standardized();
    return {r.minX() - primary.minX(), primary.maxY() - r.maxY(), r.width(), r.height()};
}

Rect rootFromBottomLeft(const Rect& bottomLeft, const Rect& primary)
{
    const Rect r = bottomLeft.standardized();
    return {r.minX() + primary.minX(), primary.maxY() - r.maxY(), r.width(), r.height()};
}

Point topLeftFromRoot(const Point& root, const Rect& primary)
{
    return {root.x - primary.minX(), root.y - primary.minY()};
}

Rect topLeftFromRoot(const Rect& root, const Rect& primary)
{
    const Rect r = root.standardized();
    return {r.minX() - primary.minX(), r.minY() - primary.minY(), r.width(), r.height()};
}

Point flipped(const Point& point, const Rect& reference)
{
    return {point.x, reference.maxY() - point.y};
}

// Applying this twice with the same reference gives the standardized rectangle back.
Rect flipped(const Rect& rect, const Rect& reference)
{
    const Rect r = rect.standardized();
    return {r.minX(), reference.maxY() - r.maxY(), r.width(), r.height()};
}

}  // namespace GlobalCoordinates
