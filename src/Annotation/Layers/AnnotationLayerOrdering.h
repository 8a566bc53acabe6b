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
}  // namespace AnnotationLayerOrdering
