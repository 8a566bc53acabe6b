#include "Annotation/Shapes/PixelateAnnotation.h"

#include "Annotation/Rendering/AnnotationRenderContext.h"

#include <QPainter>

namespace {

void fill(QPainter& painter, const QRectF& area, const QColor& color)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(area.normalized(), color);
}

}  // namespace

// Covers the part of the box over the image with a transformed copy of the source. On screen a failure shows a
// translucent dark placeholder; an exported image must never show the secret, so there a failure is blacked out
// and the redacted pixels replace the originals instead of blending with them.
void PixelateAnnotation::draw(QPainter& painter, const AnnotationRenderContext* renderContext) const
{
    const QRectF r = rect().normalized();
    const QColor placeholder = effect() == AnnotationMosaicEffect::blackOut ? QColor(0, 0, 0) : QColor(0, 0, 0, 46);
    if (!renderContext) {
        fill(painter, r, placeholder);
        return;
    }
    const QRectF c = r.intersected(renderContext->imageDrawRect());
    if (c.isNull() || !(c.width() > 0) || !(c.height() > 0)) {
        fill(painter, r, placeholder);
        return;
    }
    if (effect() == AnnotationMosaicEffect::blackOut) {
        fill(painter, c, QColor(0, 0, 0));
        return;
    }
    const auto region = renderContext->mosaicRegionImage(effect(), radius(), c);
    if (!region) {
        if (renderContext->isForExport())
            fill(painter, c, QColor(0, 0, 0));
        else
            fill(painter, r, placeholder);
        return;
    }
    painter.save();
    painter.setClipRect(c.normalized(), Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (renderContext->isForExport())
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(region->drawRect.normalized(), region->image);
    painter.restore();
}
