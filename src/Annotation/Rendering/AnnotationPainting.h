#pragma once

#include <QRectF>
#include <QTransform>

class QPainter;

// The bridge between the annotations' canvas units and a painter's device: both have their origin at the top-left
// and y down, so the bridge only scales and moves.
namespace AnnotationPainting {
// Maps `imageDrawRect` (canvas units) onto a width × height pixel image.
QTransform canvasToPixels(const QRectF& imageDrawRect, int width, int height);

// Antialiasing as the shapes expect it; smooth image scaling unless told otherwise.
void applyDefaultHints(QPainter& painter);
}  // namespace AnnotationPainting
