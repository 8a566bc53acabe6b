#pragma once

#include <QRectF>

// The self-timer countdown panel: 150 x 82 points, 18 points over the selection (under it when it would come
// within 16 points of the top of the visible frame), kept 16 points inside the visible frame. Global
// points.
namespace SelfTimerPlacement {

constexpr double panelWidth = 150;
constexpr double panelHeight = 82;

QRectF panelFrame(const QRectF& selection, const QRectF& visibleFrame);
// The number of seconds counted: 1 through 60.
int clampedSeconds(int seconds);

}  // namespace SelfTimerPlacement
