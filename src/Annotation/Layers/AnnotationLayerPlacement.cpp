/*
 * Supplies the layer commands as a list and gives each its title, which is looked up anew on every
 * call.
 */
#include "Annotation/Layers/AnnotationLayerPlacement.h"

#include "Utilities/L10n.h"

namespace AnnotationLayerPlacements {

QList<AnnotationLayerPlacement> allCases()
{
    return {AnnotationLayerPlacement::front, AnnotationLayerPlacement::forward, AnnotationLayerPlacement::backward,
            AnnotationLayerPlacement::back};
}

QString title(AnnotationLayerPlacement placement)
{
    // With no default case, a compiler can warn here when an enumerator is added without a title.
    switch (placement) {
    case AnnotationLayerPlacement::front: return L10n::tr("Bring to Front");
    case AnnotationLayerPlacement::forward: return L10n::tr("Bring Forward");
    case AnnotationLayerPlacement::backward: return L10n::tr("Send Backward");
    case AnnotationLayerPlacement::back: return L10n::tr("Send to Back");
    }
    return {};
}

}  // namespace AnnotationLayerPlacements
