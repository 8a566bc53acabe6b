#pragma once

#include "Annotation/Shapes/Annotation.h"

#include <QString>

#include <optional>

// Everything about one shape that an edit can change. Two captures taken before and after an operation tell
// whether it changed anything; the edit log restores a capture field by field. An absent field means the shape
// has no such property, never "unchanged".
struct AnnotationStateCapture
{
    AnnotationGeometrySnapshot geometry;
    std::optional<AnnotationColor> color;
    std::optional<AnnotationMosaicEffect> mosaicEffect;
    std::optional<double> metricValue;
    // Text boxes only.
    std::optional<QString> text;
    // Numbered markers only.
    std::optional<qint64> markerNumber;
    bool isHidden = false;

    bool operator==(const AnnotationStateCapture&) const = default;

    static AnnotationStateCapture capture(const Annotation& annotation);
};

namespace AnnotationTransform {

// One move snapshot per annotation, in order, taken when a move or an option-drag starts.
QList<AnnotationMoveSnapshot> moveSnapshots(const AnnotationList& annotations);

}  // namespace AnnotationTransform
