#pragma once

#include <QRectF>
#include <QTransform>

class QImage;
class QPainter;

// The bridge between the annotations' canvas units (y up, origin at the image's bottom-left) and a painter's
// device (rows down). Strokes, fills and clips use canvas units directly under the bridge; images must be drawn
// through drawImageUpright so they do not come out mirrored.
namespace AnnotationPainting {
// Maps `imageDrawRect` (canvas units) onto a width × height pixel image.
QTransform canvasToPixels(const QRectF& imageDrawRect, int width, int height);

// Draws the image upright into `rect` (canvas units) while the painter maps y up.
void drawImageUpright(QPainter& painter, const QRectF& rect, const QImage& image);

// Antialiasing as the shapes expect it; smooth image scaling unless told otherwise.
void applyDefaultHints(QPainter& painter);
}  // namespace AnnotationPainting
