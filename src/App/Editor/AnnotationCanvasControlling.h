#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"
#include "Annotation/Editing/AnnotationDocument.h"
#include "Annotation/Redaction/AnnotationMosaicEffect.h"
#include "Annotation/Styles/AnnotationMetricKind.h"
#include "Annotation/Tools/AnnotationToolHandler.h"
#include "App/Editor/AnnotationCanvasListener.h"

#include <functional>
#include <memory>
#include <optional>

class AnnotationCropSession;

// The editor model's view of the annotation canvas: the canvas owns the document and records every edit for
// undo; the model only asks and listens. GUI thread only.
class AnnotationCanvasControlling
{
public:
    virtual ~AnnotationCanvasControlling() = default;

    // Installing a listener replaces the previous one; once it is gone the canvas reports to nobody.
    virtual void setListener(std::weak_ptr<AnnotationCanvasListener> listener) = 0;

    virtual std::shared_ptr<AnnotationToolHandler> currentToolHandler() const = 0;
    // Makes the handler current and resets the tool state of the canvas.
    virtual void setCurrentToolHandler(std::shared_ptr<AnnotationToolHandler> handler) = 0;
    // After the colour or size of the tool or selection changed while a text is typed.
    virtual void refreshTextEditingStyle() = 0;
    // The magnification of the scroll area around the canvas; none outside one.
    virtual std::optional<double> magnification() const = 0;

    virtual const AnnotationDocument& document() const = 0;
    virtual bool hasUnsavedChanges() const = 0;

    // Each says whether any selected shape changed.
    virtual bool updateSelectedAnnotationColor(const AnnotationColor& color) = 0;
    virtual bool updateSelectedAnnotationMosaicEffect(AnnotationMosaicEffect effect) = 0;
    virtual bool updateSelectedAnnotationParameter(double value, AnnotationMetricKind kind) = 0;

    virtual void selectAnnotations(const QSet<QUuid>& ids) = 0;
    virtual void setAnnotationsHidden(bool hidden, const QSet<QUuid>& ids) = 0;
    // The complete new order, back to front.
    virtual void reorderAnnotations(const QList<QUuid>& order) = 0;
    virtual void removeAnnotations(const QSet<QUuid>& ids) = 0;
    virtual void setBackground(const std::optional<AnnotationBackgroundStyle>& style, bool coalescing) = 0;

    virtual AnnotationCropSession* beginCropSession() = 0;
    virtual void commitCropSession() = 0;
    virtual void cancelCropSession() = 0;
};
