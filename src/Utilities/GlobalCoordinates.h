#pragma once

#include "Utilities/Point.h"
#include "Utilities/Rect.h"

// The one place where the program's global coordinate spaces meet. All three are in points (device-independent
// pixels) and differ only in origin and direction:
//  - root space: the X root window's orientation, origin at the top-left of the whole desktop, y down
//    (what X and Qt report);
//  - top-left space: origin at the primary screen's top-left, y down (window bounds, display lookups);
//  - bottom-left space: origin at the primary screen's bottom-left, y up (screen frames, the mouse location,
//    selection frames).
// `primary` is always the primary screen's rectangle in root space.
namespace GlobalCoordinates {

Point bottomLeftFromRoot(const Point& root, const Rect& primary);
Point rootFromBottomLeft(const Point& bottomLeft, const Rect& primary);
Rect bottomLeftFromRoot(const Rect& root, const Rect& primary);
Rect rootFromBottomLeft(const Rect& bottomLeft, const Rect& primary);

Point topLeftFromRoot(const Point& root, const Rect& primary);
Rect topLeftFromRoot(const Rect& root, const Rect& primary);

// Flips against a reference screen given in bottom-left space: y' = reference.maxY - y (x unchanged).
// With the primary as reference this turns bottom-left points into top-left points and back.
Point flipped(const Point& point, const Rect& reference);
Rect flipped(const Rect& rect, const Rect& reference);

}  // namespace GlobalCoordinates
