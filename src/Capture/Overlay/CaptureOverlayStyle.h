#pragma once

#include "Utilities/Point.h"
#include "Utilities/Rect.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QPainter;

// How a selected region looks: the dimming around it, its border, its corner and edge handles, the size badge,
// and where a press grabs a handle. Shared by the selection overlay and the region outline of recordings and
// scrolling captures.
//
// Geometry is in the view's own points (origin at its top-left, y down), the painter's space; nothing else about
// the painter is assumed.
namespace CaptureOverlayStyle {

enum class Handle { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };
const std::vector<Handle>& allHandles();

QColor outerMaskColor();  // black at 0.52

// Dims everything of `outer` outside `selection` (the hole is the selection rounded outward).
void drawMask(QPainter& painter, const Rect& outer, const Rect& selection);
// A border of `strokeWidth` lying wholly inside `rect`, over a soft dark glow.
void drawSelectionBorder(QPainter& painter, const Rect& rect, double strokeWidth);
void drawCornerHandles(QPainter& painter, const Rect& rect);
void drawEdgeHandles(QPainter& painter, const Rect& rect);
// How far outside `rect` its corner marks and side pills, shadows included, may paint: 16 points, and more for
// a rectangle narrower or shorter than a corner mark's arm, whose arms then reach past the opposite side.
double marksReach(const Rect& rect);
// "W × H" in a dark badge 8 points under the rectangle, never closer than 12 points to the view's bottom.
void drawSelectionBadge(QPainter& painter, const Rect& rect, double viewHeight);

// The stroked rectangle of a border: inset by half the width and rounded outward.
Rect borderStrokeRect(const Rect& rect, double strokeWidth);
// The width and height rounded half away from zero, joined by " × ".
QString selectionSizeLabel(const Rect& rect);
QFont badgeFont();
// The badge's frame for a text of the given size in a view `viewHeight` points high.
Rect selectionBadgeRect(const Rect& rect, double textWidth, double textHeight, double viewHeight);

// The pills at the middles of the sides, in the order top, bottom, left, right.
std::vector<Rect> edgeHandlePillRects(const Rect& rect);
// Where a press grabs a corner (28-point squares reaching 6 outside and 22 inside), in the order top-left,
// top-right, bottom-left, bottom-right.
std::vector<std::pair<Handle, Rect>> cornerHitRects(const Rect& rect);
// Where a press grabs the middle of a side, in the order top, bottom, left, right.
std::vector<std::pair<Handle, Rect>> edgeHandleRects(const Rect& rect);
// The handle whose area holds the point; corners win over edges.
std::optional<Handle> handle(const Point& point, const Rect& rect);

}  // namespace CaptureOverlayStyle
