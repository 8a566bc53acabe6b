/*
 * Computes new stacking orders as pure functions on id lists, leaving the caller to apply them.
 * One serves the placement commands, the other drags in the panel, whose rows run in the opposite
 * direction to the lists passed in and returned.
 */
#include "Annotation/Layers/AnnotationLayerOrdering.h"

#include <algorithm>

namespace AnnotationLayerOrdering {

QList<QUuid> order(const QList<QUuid>& current, const QSet<QUuid>& moving, AnnotationLayerPlacement placement)
{
    QList<QUuid> moved;
    QList<QUuid> remaining;
    for (const QUuid& id : current)
        (moving.contains(id) ? moved : remaining).append(id);
    // With nothing chosen, or nothing left to move past, no placement can change the order.
    if (moved.isEmpty() || remaining.isEmpty())
        return current;

    QList<QUuid> result = current;
    switch (placement) {
    case AnnotationLayerPlacement::front: return remaining + moved;
    case AnnotationLayerPlacement::back: return moved + remaining;
    case AnnotationLayerPlacement::forward:
        // Going from the front down lets a run move together, each layer one step. Moving A and B
        // in A B C D gives A C B D, then C A B D.
        for (qsizetype index = result.size() - 2; index >= 0; --index) {
            if (moving.contains(result.at(index)) && !moving.contains(result.at(index + 1)))
                result.swapItemsAt(index, index + 1);
        }
        return result;
    case AnnotationLayerPlacement::backward:
        // The mirrored walk starts at the back: moving B and C in A B C gives B A C, then B C A.
        for (qsizetype index = 1; index < result.size(); ++index) {
            if (moving.contains(result.at(index)) && !moving.contains(result.at(index - 1)))
                result.swapItemsAt(index, index - 1);
        }
        return result;
    }
    return result;
}

QList<QUuid> orderMovingRows(const QList<QUuid>& current, const QList<int>& fromRows, int toRow)
{
    // Row numbers count from the front, so the work is done on a reversed copy that is turned back
    // at the end.
    QList<QUuid> frontFirst(current.crbegin(), current.crend());
    QList<int> rows = fromRows;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<QUuid> moved;
    QList<QUuid> kept;
    int insertion = std::clamp(toRow, 0, int(frontFirst.size()));
    for (int row = 0; row < frontFirst.size(); ++row) {
        if (rows.contains(row)) {
            moved.append(frontFirst.at(row));
            // Each moved row above the drop point leaves a gap, so the insertion index in the kept
            // rows drops by one. Dragging row 0 of A B C D to row 3 inserts at 2 and gives B C A
            // D.
            if (row < toRow)
                --insertion;
        } else {
            kept.append(frontFirst.at(row));
        }
    }
    if (moved.isEmpty())
        return current;
    QList<QUuid> reordered = kept.mid(0, insertion) + moved + kept.mid(insertion);
    std::reverse(reordered.begin(), reordered.end());
    return reordered;
}

}  // namespace AnnotationLayerOrdering
