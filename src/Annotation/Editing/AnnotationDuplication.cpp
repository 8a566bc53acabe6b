/*
 * Makes the new shapes for a duplication in two passes: the first finds the highest marker number
 * in the existing list, the second duplicates each source, renumbers copied markers and shifts the
 * copy by the offset.
 */
#include "Annotation/Editing/AnnotationDuplication.h"

#include "Annotation/Shapes/NumberAnnotation.h"

#include <algorithm>

namespace AnnotationDuplication {

AnnotationList copies(const AnnotationList& sources, const AnnotationList& existing, const QPointF& offset)
{
    std::optional<qint64> highest;
    for (const AnnotationPtr& annotation : existing) {
        if (const auto* marker = dynamic_cast<const NumberAnnotation*>(annotation.get()))
            highest = std::max(highest.value_or(marker->number()), marker->number());
    }
    std::optional<qint64> next;
    if (highest && *highest < highestMarkerNumber)
        next = *highest + 1;

    AnnotationList result;
    result.reserve(sources.size());
    for (const AnnotationPtr& source : sources) {
        AnnotationPtr copy = source->duplicate();
        copy->setHidden(source->isHidden());
        if (auto* marker = dynamic_cast<NumberAnnotation*>(copy.get()); marker && next) {
            marker->setNumber(*next);
            // With 48 as the highest existing number, three copied markers get 49, then 50, and
            // the third keeps its own, since `next` is empty after 50.
            next = *next < highestMarkerNumber ? std::optional<qint64>(*next + 1) : std::nullopt;
        }
        if (offset != QPointF())
            copy->applyGeometry(copy->geometrySnapshot(), offset);
        result.append(std::move(copy));
    }
    return result;
}

}  // namespace AnnotationDuplication
