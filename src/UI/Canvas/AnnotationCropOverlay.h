#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class AnnotationCropSession;
class QPainter;

// Draws a crop session over the canvas: the outside dimmed, a rule-of-thirds grid, a white frame, eight handles
// and the crop's size in image pixels. The painter maps canvas points; lines, text and gaps that must
// look the same at every zoom are divided by the magnification, the handles are not.
namespace AnnotationCropOverlay {

// s: one screen point in canvas units.
double screenPoint(double magnification);
// "W × H" of a pixel size, each truncated toward zero; non-finite values read 0.
QString sizeText(const QSizeF& pixelSize);

void draw(QPainter& painter, const AnnotationCropSession& session, const QRectF& bounds, double magnification);
// The label box in the crop's lower-right corner; none when the crop is too small to hold it.
std::optional<QRectF> sizeLabelRect(const QSizeF& textSize, const QRectF& cropRect, double magnification);
void drawSizeLabel(QPainter& painter, const QSizeF& pixelSize, const QRectF& cropRect, double magnification);

}  // namespace AnnotationCropOverlay
