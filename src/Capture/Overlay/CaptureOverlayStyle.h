#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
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
void drawMask(QPainter& painter, const QRectF& outer, const QRectF& selection);
// A border of `strokeWidth` lying wholly inside `rect`, over a soft dark glow.
void drawSelectionBorder(QPainter& painter, const QRectF& rect, double strokeWidth);
void drawCornerHandles(QPainter& painter, const QRectF& rect);
void drawEdgeHandles(QPainter& painter, const QRectF& rect);
// How far outside `rect` its corner marks and side pills, shadows included, may paint: 16 points, and more for
// a rectangle narrower or shorter than a corner mark's arm, whose arms then reach past the opposite side.
double marksReach(const QRectF& rect);
// "W × H" in a dark badge 8 points under the rectangle, never closer than 12 points to the view's bottom.
void drawSelectionBadge(QPainter& painter, const QRectF& rect, double viewHeight);

// The stroked rectangle of a border: inset by half the width and rounded outward.
QRectF borderStrokeRect(const QRectF& rect, double strokeWidth);
// The width and height rounded half away from zero, joined by " × ".
QString selectionSizeLabel(const QRectF& rect);
QFont badgeFont();
// The badge's frame for a text of the given size in a view `viewHeight` points high.
QRectF selectionBadgeRect(const QRectF& rect, double textWidth, double textHeight, double viewHeight);

// The pills at the middles of the sides, in the order top, bottom, left, right.
std::vector<QRectF> edgeHandlePillRects(const QRectF& rect);
// Where a press grabs a corner (28-point squares reaching 6 outside and 22 inside), in the order top-left,
// top-right, bottom-left, bottom-right.
std::vector<std::pair<Handle, QRectF>> cornerHitRects(const QRectF& rect);
// Where a press grabs the middle of a side, in the order top, bottom, left, right.
std::vector<std::pair<Handle, QRectF>> edgeHandleRects(const QRectF& rect);
// The handle whose area holds the point; corners win over edges.
std::optional<Handle> handle(const QPointF& point, const QRectF& rect);

}  // namespace CaptureOverlayStyle
