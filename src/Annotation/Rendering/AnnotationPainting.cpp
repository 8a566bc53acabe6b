/*
 * Sets up a painter to draw canvas units onto pixels.
 */
#include "Annotation/Rendering/AnnotationPainting.h"

#include <QPainter>

namespace AnnotationPainting {

QTransform canvasToPixels(const QRectF& drawRect, int width, int height)
{
    // The rectangle must have a width and height other than zero. One at x 20, 200 wide, onto 400
    // pixels maps 20 to 0 and 220 to 400.
    const double sx = width / drawRect.width();
    const double sy = height / drawRect.height();
    return QTransform(sx, 0, 0, sy, -drawRect.left() * sx, -drawRect.top() * sy);
}

void applyDefaultHints(QPainter& painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

}  // namespace AnnotationPainting
