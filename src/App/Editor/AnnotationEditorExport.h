#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"
#include "Annotation/Shapes/Annotation.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

struct AnnotationDocument;

// Everything an export renders, taken on the GUI thread and then only read. The shapes are private copies of
// the document's visible shapes, so the canvas may keep painting (and filling its shapes' caches) while a
// worker renders these.
struct AnnotationCompositeInputs
{
    QImage source;
    AnnotationList annotations;
    QRectF imageDrawRect;
    std::optional<QRectF> cropRect;
    std::optional<AnnotationBackgroundStyle> background;
};

// The image that leaves the editor: the annotations drawn over the source, cut to the crop, put on the
// background frame.
namespace AnnotationEditorExport {
// GUI thread: copies of the document's visible shapes, in z-order, with its crop and frame.
AnnotationCompositeInputs snapshot(const QImage& source, const AnnotationDocument& document,
                                   const QSizeF& imageDisplaySize);
// Any thread. A null image when compositing, cutting or framing fails. A blurred frame is blurred from the
// composited (redacted) image, so nothing a redaction hides can show through the padding.
QImage render(const AnnotationCompositeInputs& inputs);
}  // namespace AnnotationEditorExport
