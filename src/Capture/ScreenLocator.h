#pragma once

#include "Capture/Screen.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

class Screens;

// Which screen holds a global point. Main thread only (reads the screen list).
namespace ScreenLocator {

// The screen that holds the point, else the nearest one; nothing only when no screen is connected.
std::optional<Screen> screenContaining(const QPointF& point, const Screens& screens);
std::optional<Screen> screenContaining(const QPointF& point, const std::vector<Screen>& screens);

// The display that the platform reports for the point (half-open bounds), looked up among
// `among` by display identifier.
std::optional<Screen> authoritativeScreen(const QPointF& point, const std::vector<Screen>& displays,
                                          const std::vector<Screen>& among);

// The first rectangle that holds the point, every edge inclusive.
std::optional<size_t> indexOfScreenContaining(const QPointF& point, const std::vector<QRectF>& frames);
// The rectangle nearest to the point by squared Euclidean distance; the first of equals wins.
std::optional<size_t> indexOfNearestScreen(const QPointF& point, const std::vector<QRectF>& frames);
// The frame search and then the nearest search, without asking the platform.
std::optional<size_t> indexOfScreenContainingOrNearest(const QPointF& point, const std::vector<QRectF>& frames);

}  // namespace ScreenLocator
