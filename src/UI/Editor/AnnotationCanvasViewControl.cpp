/*
 * Forwards the editor model's requests to the canvas widget or its orchestrator, and carries the
 * widget's signals back to one listener. Each request first tests the guarded canvas pointer and
 * falls back to a neutral answer (null, false, no value, an empty document) when the widget is
 * gone. Editing and selection go through the orchestrator, while zoom, unsaved changes, the style
 * of text being edited and crop sessions are asked of the view itself.
 */
#include "UI/Editor/AnnotationCanvasViewControl.h"

#include "UI/Canvas/AnnotationCanvasView.h"

AnnotationCanvasViewControl::AnnotationCanvasViewControl(AnnotationCanvasView* canvas) : m_canvas(canvas) {}

// Replaces the previous listener: its connections are cut first, so no signal is delivered twice
// or to both. The listener itself is not stored; it lives on only as the weak pointer in each
// connection. After the canvas is gone the call just clears the list.
void AnnotationCanvasViewControl::setListener(std::weak_ptr<AnnotationCanvasListener> listener)
{
    // The handles may already be dead, because Qt drops a connection along with its sender;
    // disconnecting such a handle does nothing.
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    if (!m_canvas)
        return;
    // Each signal goes to the listener while it lives.
    const auto wire = [this, listener](auto signal, auto method) {
        // The canvas is both sender and context, so the connections end with it. The inner lambda
        // captures the weak pointer and not this control: it does not prolong the listener's life,
        // and the lock keeps the listener alive until the call returns. The signal's arguments are
        // passed on unchanged, so each listener method below must accept those of its signal.
        m_connections.push_back(QObject::connect(m_canvas, signal, m_canvas, [listener, method](const auto&... arguments) {
            if (const std::shared_ptr<AnnotationCanvasListener> alive = listener.lock())
                (alive.get()->*method)(arguments...);
        }));
    };
    wire(&AnnotationCanvasView::toolShortcutRequested, &AnnotationCanvasListener::toolShortcutRequested);
    wire(&AnnotationCanvasView::selectedAnnotationsChanged, &AnnotationCanvasListener::selectionChanged);
    wire(&AnnotationCanvasView::zoomChanged, &AnnotationCanvasListener::zoomChanged);
    wire(&AnnotationCanvasView::undoAvailabilityChanged, &AnnotationCanvasListener::undoAvailabilityChanged);
    wire(&AnnotationCanvasView::numberAnnotationEdited, &AnnotationCanvasListener::numberAnnotationChanged);
    wire(&AnnotationCanvasView::nextNumberEdited, &AnnotationCanvasListener::nextNumberChanged);
    wire(&AnnotationCanvasView::annotationsChanged, &AnnotationCanvasListener::annotationsChanged);
    wire(&AnnotationCanvasView::backgroundStyleChanged, &AnnotationCanvasListener::backgroundChanged);
    wire(&AnnotationCanvasView::cropApplyRequested, &AnnotationCanvasListener::cropApplyRequested);
    wire(&AnnotationCanvasView::cropCancelRequested, &AnnotationCanvasListener::cropCancelRequested);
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
    // Must follow the assignment, so that the orchestrator reacts to the tool just installed and
    // not to the one before it.
    m_canvas->orchestrator().handleToolChanged();
}

void AnnotationCanvasViewControl::refreshTextEditingStyle()
{
    if (m_canvas)
        m_canvas->refreshTextEditingStyle();
}

std::optional<double> AnnotationCanvasViewControl::magnification() const
{
    // No value means there is no canvas, which a caller can tell apart from every real zoom
    // factor.
    return m_canvas ? std::optional(m_canvas->magnification()) : std::nullopt;
}

const AnnotationDocument& AnnotationCanvasViewControl::document() const
{
    // The function returns a reference, so the fallback needs static storage; a local document
    // would be destroyed on return.
    static const AnnotationDocument empty;
    return m_canvas ? m_canvas->orchestrator().document() : empty;
}

bool AnnotationCanvasViewControl::hasUnsavedChanges() const
{
    return m_canvas && m_canvas->hasUnsavedChanges();
}

// In this and the next two methods false has two causes: the canvas is gone, or the orchestrator
// itself returned false.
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
