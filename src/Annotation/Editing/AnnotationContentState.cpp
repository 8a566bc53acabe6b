/*
 * Takes a comparable snapshot of a document. Shapes are appended in document order, so a reorder
 * alone makes two snapshots differ.
 */
#include "Annotation/Editing/AnnotationContentState.h"

#include "Annotation/Editing/AnnotationDocument.h"

AnnotationContentState AnnotationContentState::of(const AnnotationDocument& document)
{
    AnnotationContentState state {{}, document.cropRect, document.background};
    for (const AnnotationPtr& annotation : document.annotations)
        state.shapes.append({annotation->id(), AnnotationStateCapture::capture(*annotation)});
    return state;
}
