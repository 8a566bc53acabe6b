/*
 * Lists the shapes an interaction changes by trying the variant's cases in turn; a marquee and no
 * interaction both reach the final empty list, since neither changes a shape.
 */
#include "Annotation/Tools/AnnotationInteraction.h"

QList<QUuid> AnnotationInteraction::mutatedIDs() const
{
    if (const auto* moving = as<Moving>()) {
        QList<QUuid> ids;
        ids.reserve(moving->snapshots.size());
        for (const AnnotationMoveSnapshot& snapshot : moving->snapshots)
            ids.append(snapshot.id);
        return ids;
    }
    if (const auto* resizing = as<ResizingRect>())
        return {resizing->id};
    if (const auto* scaling = as<ScalingText>())
        return {scaling->id};
    if (const auto* arrow = as<ResizingArrow>())
        return {arrow->id};
    return {};
}
