#pragma once

#include "Annotation/Editing/AnnotationHandles.h"

#include <Qt>

// The system pointer shapes of the cursor kinds. Corners use the diagonal resize pointers, sides the
// horizontal and vertical ones; the highlighter has its own drawn pointer (HighlighterCursorFactory) and maps to
// the crosshair here.
namespace AnnotationCursors {

Qt::CursorShape shape(AnnotationResizeHandle handle);
Qt::CursorShape shape(const AnnotationCursorKind& kind);

}  // namespace AnnotationCursors
