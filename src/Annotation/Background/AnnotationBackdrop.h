#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

#include <vector>

class QPainter;

// The quiet work surface around the image in the editor: a flat colour with a fine dot grid, and a soft shadow and
// hairline border where the canvas sits on it. Lengths are in points; rects here are in the widget's own
// coordinates (y down).
namespace AnnotationBackdrop {
inline constexpr double gridPitch = 16;
inline constexpr double dotDiameter = 1.6;
inline constexpr double stripHeight = 16;
inline constexpr double shadowOffset = 3;  // downwards
inline constexpr double shadowBlur = 14;
inline constexpr double edgeBand = 18;

QColor baseColor(bool dark);
QColor dotColor(bool dark);
QColor canvasBorderColor(bool dark);
QColor canvasShadowColor(bool dark);

// 16 × ceil(width / 16), at least 16.
double stripWidth(double viewWidth);

// One opaque strip `width` points wide and 16 high at `scale` pixels per point, with half dots on both long edges so
// stacked strips join into whole dots; null when the size gives no pixels.
QImage makeTextureStrip(double width, double scale, bool dark);

// The tops of the strips that cover the dirty rect.
std::vector<double> stripTops(const QRectF& dirtyRect);

// Whether the dirty rect touches the band where the canvas's shadow and border show.
bool canvasEdgeNeedsRedraw(const QRectF& canvasRect, const QRectF& dirtyRect);

// The canvas's shadow, its fill and its 1-point border.
void drawCanvasEdge(const QRectF& canvasRect, QPainter& painter, bool dark);
}  // namespace AnnotationBackdrop
