#pragma once

#include <QList>
#include <QString>

// Where a layer command moves the chosen layers in the stacking order.
enum class AnnotationLayerPlacement { front, forward, backward, back };

namespace AnnotationLayerPlacements {
// The four commands in menu order.
QList<AnnotationLayerPlacement> allCases();
// "Bring to Front", "Bring Forward", "Send Backward", "Send to Back", localised.
QString title(AnnotationLayerPlacement placement);
}  // namespace AnnotationLayerPlacements
