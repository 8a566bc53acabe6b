/*
 * Turns the editor's state into one finished image in two steps. The first copies what a render
 * needs out of the live document, and the second works from that copy alone, in a fixed order:
 * draw the shapes over the source, cut to the crop, then add the frame. The uncut composite is
 * kept to the end because framing takes both it and the cut image.
 */
#include "App/Editor/AnnotationEditorExport.h"

#include "Annotation/Crop/AnnotationCropGeometry.h"
#include "Annotation/Editing/AnnotationDocument.h"
#include "Annotation/Rendering/ImageCompositor.h"

#include <cmath>

namespace AnnotationEditorExport {

AnnotationCompositeInputs snapshot(const QImage& source, const AnnotationDocument& document,
                                   const QSizeF& imageDisplaySize)
{
    AnnotationCompositeInputs inputs;
    inputs.source = source;
    // Null entries and hidden shapes are dropped here, so the render has no visibility check of
    // its own.
    for (const AnnotationPtr& annotation : document.annotations) {
        if (annotation && !annotation->isHidden())
            inputs.annotations.append(annotation->duplicate());
    }
    inputs.imageDrawRect = QRectF(0, 0, imageDisplaySize.width(), imageDisplaySize.height());
    inputs.cropRect = document.cropRect;
    inputs.background = document.background;
    return inputs;
}

QImage render(const AnnotationCompositeInputs& inputs)
{
    const QImage composited = ImageCompositor::composite(inputs.source, inputs.annotations, inputs.imageDrawRect);
    if (composited.isNull())
        return {};
    QImage base = composited;
    if (inputs.cropRect) {
        if (!(inputs.imageDrawRect.width() > 0))
            return {};
        // The scale comes from the width alone and serves both axes: a composite 3000 pixels wide,
        // drawn 1500 points wide, gives 2 pixels per point. The check above keeps the divisor
        // positive.
        const double pixelsPerPoint = composited.width() / inputs.imageDrawRect.width();
        const QRectF pixels = AnnotationCropGeometry::pixelRect(*inputs.cropRect, inputs.imageDrawRect, pixelsPerPoint);
        // Position and size are rounded separately, which can push the cut a pixel past the edge,
        // so it is clipped to the composite.
        const QRect cut = QRect(int(std::lround(pixels.left())), int(std::lround(pixels.top())),
                                int(std::lround(pixels.width())), int(std::lround(pixels.height())))
                              .intersected(composited.rect());
        if (cut.isEmpty())
            return {};
        base = composited.copy(cut);
        if (base.isNull())
            return {};
    }
    if (!inputs.background)
        return base;
    return ImageCompositor::frame(base, *inputs.background, composited, inputs.cropRect, inputs.imageDrawRect);
}

}  // namespace AnnotationEditorExport
