#pragma once

#include "Annotation/Interaction/AnnotationEditingContext.h"

// Undo and redo: one recorded step back or forth, with the selection kept to shapes that still exist and the
// canvas told when the crop or the background frame changed with it.
class AnnotationHistoryStepping
{
public:
    explicit AnnotationHistoryStepping(AnnotationEditingContext& context) : m_context(context) {}

    // False when there is no step to take.
    bool undo() { return step(&AnnotationDocument::undo); }
    bool redo() { return step(&AnnotationDocument::redo); }

private:
    bool step(bool (AnnotationDocument::*change)());

    AnnotationEditingContext& m_context;
};
