#include "Annotation/Rendering/AnnotationPainting.h"

#include <QImage>
#include <QPainter>

namespace AnnotationPainting {

QTransform canvasToPixels(const QRectF& drawRect, int width, int height)
{
    const double sx = width / drawRect.width();
    const double sy = height / drawRect.height();
    return QTransform(sx, 0, 0, -sy, -drawRect.left() * sx, height + drawRect.top() * sy);
}

void drawImageUpright(QPainter& painter, const QRectF& rect, const QImage& image)
{
    const QRectF r = rect.normalized();
    painter.save();
    painter.translate(r.left(), r.bottom());
    painter.scale(1, -1);
    painter.drawImage(QRectF(0, 0, r.width(), r.height()), image);
    painter.restore();
}

void applyDefaultHints(QPainter& painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

}  // namespace AnnotationPainting
