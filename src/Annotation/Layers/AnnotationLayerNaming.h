#pragma once

#include "Annotation/Shapes/Annotation.h"

#include <QString>

// How a layer row names and pictures its annotation.
namespace AnnotationLayerNaming {
// "12.circle.fill" for a filled marker 12, the tool's icon for its fill for rectangles and circles, else the
// tool's unfilled icon.
QString symbolName(const Annotation& annotation);
// The tool's display name; "Number 12" for a marker; for a text its first non-empty line, trimmed of spaces and
// tabs and cut to 24 characters and "…" when longer than 24 ("Text" when blank).
QString title(const Annotation& annotation);
}  // namespace AnnotationLayerNaming
