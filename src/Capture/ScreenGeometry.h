#pragma once

#include "Capture/Screen.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

class Screens;

namespace ScreenGeometry {

// True when the origin is finite and the size finite and greater than 0.
bool isFiniteWithPositiveSize(const QRectF& rect);

}  // namespace ScreenGeometry
