#pragma once

#include "Annotation/Shapes/Annotation.h"

// Copies of shapes for the duplicate command and the option-drag.
namespace AnnotationDuplication {

// Where the duplicate command puts its copies: 12 points right of and 12 below their sources.
inline constexpr QPointF duplicateCommandOffset{12, 12};
// Markers are numbered up to this.
inline constexpr qint64 highestMarkerNumber = 50;

// One new shape per shape in `sources`, in order: a fresh id, the source's visibility, moved by `offset`.
// Copied markers continue the numbering after the highest marker of `existing` (the document's whole list), up
// to 50; past that they keep their numbers.
AnnotationList copies(const AnnotationList& sources, const AnnotationList& existing, const QPointF& offset);

}  // namespace AnnotationDuplication
