/*
 * Implements the canvas interface the editor model talks to, so that the model needs no knowledge
 * of the widget class. Requests travel down through the overrides, and changes travel up through
 * the listener installed with setListener. The control watches the widget without owning it, so
 * the two can be destroyed in either order.
 */
#pragma once

#include "App/Editor/AnnotationCanvasControlling.h"

#include <QPointer>

#include <vector>

class AnnotationCanvasView;

// The editor model's handle on a canvas widget. Once the widget is gone every request does nothing and the
// document reads as empty.
class AnnotationCanvasViewControl final : public AnnotationCanvasControlling
{
public:
    explicit AnnotationCanvasViewControl(AnnotationCanvasView* canvas);

    // Null once the widget has been destroyed, so check it at each use instead of keeping the raw
    // pointer.
    AnnotationCanvasView* canvasView() const { return m_canvas; }

    void setListener(std::weak_ptr<AnnotationCanvasListener> listener) override;
    std::shared_ptr<AnnotationToolHandler> currentToolHandler() const override;
    void setCurrentToolHandler(std::shared_ptr<AnnotationToolHandler> handler) override;
    void refreshTextEditingStyle() override;
    std::optional<double> magnification() const override;
    // The reference belongs to the canvas's orchestrator while the widget lives, so do not hold it
    // beyond the widget's life.
    const AnnotationDocument& document() const override;
    bool hasUnsavedChanges() const override;
    bool updateSelectedAnnotationColor(const AnnotationColor& color) override;
    bool updateSelectedAnnotationMosaicEffect(AnnotationMosaicEffect effect) override;
    bool updateSelectedAnnotationParameter(double value, AnnotationMetricKind kind) override;
    void selectAnnotations(const QSet<QUuid>& ids) override;
    void setAnnotationsHidden(bool hidden, const QSet<QUuid>& ids) override;
    void reorderAnnotations(const QList<QUuid>& order) override;
    void removeAnnotations(const QSet<QUuid>& ids) override;
    void setBackground(const std::optional<AnnotationBackgroundStyle>& style, bool coalescing) override;
    AnnotationCropSession* beginCropSession() override;
    void commitCropSession() override;
    void cancelCropSession() override;

private:
    // Qt clears this pointer when the widget is destroyed; the null tests in the methods rest on
    // that.
    QPointer<AnnotationCanvasView> m_canvas;
    // The canvas's signals wired to the installed listener.
    std::vector<QMetaObject::Connection> m_connections;
};
