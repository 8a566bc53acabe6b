#include "Annotation/Layers/AnnotationLayerOrdering.h"

namespace AnnotationLayerOrdering {

QList<QUuid> order(const QList<QUuid>& current, const QSet<QUuid>& moving, AnnotationLayerPlacement placement)
{
    QList<QUuid> moved;
    QList<QUuid> remaining;
    for (const QUuid& id : current)
        (moving.contains(id) ? moved : remaining).append(id);
    if (moved.isEmpty() || remaining.isEmpty())
        return current;

    QList<QUuid> result = current;
    switch (placement) {
    case AnnotationLayerPlacement::front: return remaining + moved;
    case AnnotationLayerPlacement::back: return moved + remaining;
    case AnnotationLayerPlacement::forward:
        for (qsizetype index = result.size() - 2; index >= 0; --index) {
            if (moving.contains(result.at(index)) && !moving.contains(result.at(index + 1)))
                result.swapItemsAt(index, index + 1);
        }
        return result;
    case AnnotationLayerPlacement::backward:
        for (qsizetype index = 1; index < result.size(); ++index) {
            if (moving.contains(result.at(index)) && !moving.contains(result.at(index - 1)))
                result.swapItemsAt(index, index - 1);
        }
        return result;
    }
    return result;
}

}  // namespace AnnotationLayerOrdering
