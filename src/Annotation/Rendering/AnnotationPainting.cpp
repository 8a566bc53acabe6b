#include "Annotation/Rendering/AnnotationPainting.h"

#include <QImage>
#include <QPainter>

namespace AnnotationPainting {

QTransform canvasToPixels(const Rect& drawRect, int width, int height)
{
    const double sx = width / drawRect.width();
    const double sy = height / drawRect.height();
    return QTransform(sx, 0, 0, -sy, -drawRect.minX() * sx, height + drawRect.minY() * sy);
}

void drawImageUpright(QPainter& painter, const Rect& rect, const QImage& image)
{
    const Rect r = rect.standardized();
    painter.save();
    painter.translate(r.minX(), r.maxY());
    painter.scale(1, -1);
    painter.drawImage(QRectF(0, 0, r.width(), r.height()), image);
    painter.restore();
}

void applyDefaultHints(QPainter& painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

}  // namespace AnnotationPainting
