#pragma once

#include "Annotation/Editing/AnnotationDocument.h"

#include <QSizeF>

// Where the canvas's picture lies and what it shows, in canvas points.
namespace AnnotationCanvasLayout {

// The image's rect on the canvas: the crop rect when set, else the whole image.
QRectF imageRect(const QSizeF& imageDisplaySize, const std::optional<QRectF>& cropRect);
// The part of canvas space the canvas shows: the whole image during a crop session; else the image rect grown
// by the background frame's padding.
QRectF displayRect(const QSizeF& imageDisplaySize, const AnnotationDocument& document, bool cropSessionActive);
// Whether closing would lose work: any shape, crop or frame, or non-blank text still being typed.
bool hasUnsavedChanges(const AnnotationDocument& document, const QString* openText);
// The frame's corner radius limited to 0...half the shorter side of the image rect.
double clampedCornerRadius(double radius, const QRectF& imageRect);

}  // namespace AnnotationCanvasLayout
