#pragma once

#include "Annotation/Layers/AnnotationLayerPlacement.h"

#include <QList>
#include <QSet>
#include <QUuid>

// The stacking rule of the layer commands. Lists run back to front (the document's order).
namespace AnnotationLayerOrdering {
// The new order after moving `moving` by `placement`: front and back move the chosen layers as one block,
// keeping their relative order; forward and backward move each chosen layer (or run of adjacent chosen layers)
// one step past one unchosen layer. Unknown ids are ignored; with none or all of the list chosen it is returned
// unchanged.
QList<QUuid> order(const QList<QUuid>& current, const QSet<QUuid>& moving, AnnotationLayerPlacement placement);
// The new order after dragging rows of the layers panel, whose list runs front to back: the rows at `fromRows`
// keep their order and land before the row that was at `toRow` (rows out of range are ignored, `toRow` is kept
// to the list). Unchanged when no row moves.
QList<QUuid> orderMovingRows(const QList<QUuid>& current, const QList<int>& fromRows, int toRow);
}  // namespace AnnotationLayerOrdering
