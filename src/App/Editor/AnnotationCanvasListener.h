#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"
#include "Annotation/Editing/AnnotationDocument.h"
#include "Annotation/Tools/AnnotationToolType.h"

#include <optional>

// What the annotation canvas reports to the editor model. GUI thread only.
class AnnotationCanvasListener
{
public:
    virtual ~AnnotationCanvasListener() = default;

    virtual void toolShortcutRequested(AnnotationToolType tool) = 0;
    virtual void selectionChanged(const AnnotationList& selected) = 0;
    virtual void zoomChanged(double magnification) = 0;
    virtual void undoAvailabilityChanged(bool canUndo, bool canRedo) = 0;
    // A number marker's number was typed or changed.
    virtual void numberAnnotationChanged(qint64 number) = 0;
    virtual void nextNumberChanged(qint64 number) = 0;
    virtual void annotationsChanged(const AnnotationList& annotations) = 0;
    virtual void backgroundChanged(const std::optional<AnnotationBackgroundStyle>& style) = 0;
    // Return or Escape while cropping.
    virtual void cropApplyRequested() = 0;
    virtual void cropCancelRequested() = 0;
};
