#pragma once

#include "Capture/Screen.h"
#include "Utilities/Point.h"
#include "Utilities/Rect.h"

#include <optional>
#include <vector>

class Screens;

namespace ScreenGeometry {

// True when the origin is finite and the size finite and greater than 0.
bool isFiniteWithPositiveSize(const Rect& rect);

}  // namespace ScreenGeometry
