#include "UI/Editor/AnnotationCanvasViewControl.h"

#include "UI/Canvas/AnnotationCanvasView.h"

AnnotationCanvasViewControl::AnnotationCanvasViewControl(AnnotationCanvasView* canvas) : m_canvas(canvas) {}

void AnnotationCanvasViewControl::setCallbacks(AnnotationCanvasCallbacks callbacks)
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    if (!m_canvas)
        return;
    const auto wire = [this](auto signal, auto callback) {
        if (callback)
            m_connections.push_back(QObject::connect(m_canvas, signal, m_canvas, std::move(callback)));
    };
    wire(&AnnotationCanvasView::toolShortcutRequested, std::move(callbacks.onToolShortcutRequested));
    wire(&AnnotationCanvasView::selectedAnnotationsChanged, std::move(callbacks.onSelectionChanged));
    wire(&AnnotationCanvasView::zoomChanged, std::move(callbacks.onZoomChanged));
    wire(&AnnotationCanvasView::undoAvailabilityChanged, std::move(callbacks.onHistoryChanged));
    wire(&AnnotationCanvasView::numberAnnotationEdited, std::move(callbacks.onNumberAnnotationChanged));
    wire(&AnnotationCanvasView::nextNumberEdited, std::move(callbacks.onNextNumberChanged));
    wire(&AnnotationCanvasView::annotationsChanged, std::move(callbacks.onAnnotationsChanged));
    wire(&AnnotationCanvasView::backgroundStyleChanged, std::move(callbacks.onBackgroundChanged));
}

std::shared_ptr<AnnotationToolHandler> AnnotationCanvasViewControl::currentToolHandler() const
{
    return m_canvas ? m_canvas->orchestrator().currentToolHandler() : nullptr;
}

void AnnotationCanvasViewControl::setCurrentToolHandler(std::shared_ptr<AnnotationToolHandler> handler)
{
    if (!m_canvas)
        return;
    m_canvas->orchestrator().setCurrentToolHandler(std::move(handler));
    m_canvas->orchestrator().handleToolChanged();
}

void AnnotationCanvasViewControl::refreshTextEditingStyle()
{
    if (m_canvas)
        m_canvas->refreshTextEditingStyle();
}

std::optional<double> AnnotationCanvasViewControl::magnification() const
{
    return m_canvas ? std::optional(m_canvas->magnification()) : std::nullopt;
}

const AnnotationDocument& AnnotationCanvasViewControl::document() const
{
    static const AnnotationDocument empty;
    return m_canvas ? m_canvas->orchestrator().document() : empty;
}

bool AnnotationCanvasViewControl::hasUnsavedChanges() const
{
    return m_canvas && m_canvas->hasUnsavedChanges();
}

bool AnnotationCanvasViewControl::updateSelectedAnnotationColor(const AnnotationColor& color)
{
    return m_canvas && m_canvas->orchestrator().updateSelectedAnnotationColor(color);
}

bool AnnotationCanvasViewControl::updateSelectedAnnotationMosaicEffect(AnnotationMosaicEffect effect)
{
    return m_canvas && m_canvas->orchestrator().updateSelectedAnnotationMosaicEffect(effect);
}

bool AnnotationCanvasViewControl::updateSelectedAnnotationParameter(double value, AnnotationMetricKind kind)
{
    return m_canvas && m_canvas->orchestrator().updateSelectedAnnotationParameter(value, kind);
}

void AnnotationCanvasViewControl::selectAnnotations(const QSet<QUuid>& ids)
{
    if (m_canvas)
        m_canvas->orchestrator().selectAnnotations(ids);
}

void AnnotationCanvasViewControl::setAnnotationsHidden(bool hidden, const QSet<QUuid>& ids)
{
    if (m_canvas)
        m_canvas->orchestrator().setAnnotationsHidden(hidden, ids);
}

void AnnotationCanvasViewControl::reorderAnnotations(const QList<QUuid>& order)
{
    if (m_canvas)
        m_canvas->orchestrator().reorderAnnotations(order);
}

void AnnotationCanvasViewControl::removeAnnotations(const QSet<QUuid>& ids)
{
    if (m_canvas)
        m_canvas->orchestrator().removeAnnotations(ids);
}

void AnnotationCanvasViewControl::setBackground(const std::optional<AnnotationBackgroundStyle>& style, bool coalescing)
{
    if (m_canvas)
        m_canvas->orchestrator().setBackground(style, coalescing);
}

AnnotationCropSession* AnnotationCanvasViewControl::beginCropSession()
{
    return m_canvas ? m_canvas->beginCropSession() : nullptr;
}

void AnnotationCanvasViewControl::commitCropSession()
{
    if (m_canvas)
        m_canvas->commitCropSession();
}

void AnnotationCanvasViewControl::cancelCropSession()
{
    if (m_canvas)
        m_canvas->cancelCropSession();
}
