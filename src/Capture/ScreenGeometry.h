#pragma once

#include "Capture/Screen.h"
#include "Utilities/Point.h"
#include "Utilities/Rect.h"

#include <optional>
#include <vector>

class Screens;

namespace ScreenGeometry {

// A point of the bottom-left global space in the top-left space: x unchanged, y flipped against the screen whose
// frame starts at (0, 0) (the primary), else the main screen, else the screen holding or nearest to the point.
// Without any screen: (x, -y).
Point toCGGlobalPoint(const Point& point, const Screens& screens);
Point toCGGlobalPoint(const Point& point, const std::vector<Screen>& screens, const std::optional<Screen>& main);

// True when the origin is finite and the size finite and greater than 0.
bool isFiniteWithPositiveSize(const Rect& rect);

}  // namespace ScreenGeometry
