/*
 * Routes pointer input and editing commands to helper objects that share one context holding the
 * document, interaction, tool handler and effects. A press first settles pending text and typed
 * digits, then tries text editing, the move tool, an existing shape and finally drawing. The drag
 * and release that follow look at the context's interaction: none means the tool is drawing,
 * anything else means shapes are being dragged. A flag set by the press can mute the rest of its
 * gesture. The last pointer point doubles as the sign that a button is down.
 */
#include "Annotation/Tools/AnnotationInteractionOrchestrator.h"

#include "Annotation/Tools/AnnotationInteractionEffects.h"
#include "Annotation/Tools/DragToolHandler.h"
#include "Annotation/Tools/HighlighterToolHandler.h"

#include <utility>

AnnotationInteractionOrchestrator::AnnotationInteractionOrchestrator(AnnotationInteractionEffects* effects)
    : m_self(std::make_shared<AnnotationInteractionOrchestrator*>(this))
{
    m_context.effects = effects;
}

AnnotationInteractionOrchestrator::~AnnotationInteractionOrchestrator() = default;

// MARK: - Cursor

AnnotationCursorPolicy::CanvasState AnnotationInteractionOrchestrator::cursorState() const
{
    AnnotationCursorPolicy::CanvasState state;
    if (m_context.toolHandler)
        state.toolType = m_context.toolHandler->toolType();
    state.interaction = m_context.interaction();
    state.annotations = m_context.document.annotations;
    state.selectedIDs = m_context.document.selectedIDs;
    state.optionDown = m_optionDown;
    return state;
}

AnnotationCursorKind AnnotationInteractionOrchestrator::pointerCursorKind(const QPointF& point) const
{
    const auto* drag = dynamic_cast<const DragToolHandler*>(m_context.toolHandler.get());
    // While a highlighter stroke is being drawn its pointer stays, whatever lies underneath and
    // whether or not Option is held, because this returns before the hover rules run.
    if (drag && drag->toolType() == AnnotationToolType::highlighter && drag->isDragging())
        return AnnotationCursorKind::Type::highlighter;
    return AnnotationCursorPolicy::applyingOption(AnnotationCursorPolicy::baseHoverCursor(point, cursorState()),
                                                  m_optionDown);
}

// MARK: - Pointer

void AnnotationInteractionOrchestrator::mouseDown(const QPointF& point, int clickCount, bool shiftDown, bool optionDown,
                                                  bool allowsTool, const std::optional<QRectF>& imageArea)
{
    m_toolDrawing.forgetGestureArea();
    m_context.numberEditBuffer.reset();
    // Read and cleared on each press, so choosing a tool favours one press only, even if that
    // press opens a text or lands on a shape.
    const bool toolJustChosen = std::exchange(m_toolJustChosen, false);
    // The outcome is kept because the test further down must know whether this press ended a text
    // edit.
    const AnnotationTextCommitOutcome outcome = commitPendingText();
    m_suppressToolCommitOnMouseUp = false;
    m_optionDown = optionDown;
    m_lastPointerPoint = point;
    m_copyDragging.reset();
    // Must be read before the selection is cleared below, or the press could not tell that it
    // ended one.
    const bool hadSelection = !m_context.document.selectedIDs.isEmpty();

    // A double press that opens no text falls through and is treated like a single one.
    if (clickCount >= 2 && m_textEditing.beginEditingAt(point)) {
        m_suppressToolCommitOnMouseUp = true;
        return;
    }
    // The move tool takes over the whole press here, so allowsTool and imageArea have no effect on
    // it.
    if (m_context.toolHandler && m_context.toolHandler->toolType() == AnnotationToolType::move) {
        m_selecting.pressWithMoveTool(point, shiftDown);
        return;
    }
    if (m_selecting.pressOnShape(point))
        return;
    m_context.setSelection({});
    m_context.notifySelectionChanged();
    m_context.setInteraction(AnnotationInteraction());
    const bool editEnded = outcome.type == AnnotationTextCommitOutcome::Type::committed
        || outcome.type == AnnotationTextCommitOutcome::Type::removed;
    // With a shape selected, a press on empty canvas only deselects and the next press draws;
    // right after a tool was chosen, the same press deselects and draws at once.
    const bool onlyEndsSelectionOrEdit = (hadSelection || editEnded) && !toolJustChosen;
    if (onlyEndsSelectionOrEdit || !allowsTool || !m_toolDrawing.canStartAt(point, imageArea)) {
        m_suppressToolCommitOnMouseUp = true;
        m_context.refreshCursor();
        m_context.redrawAll();
        return;
    }
    m_toolDrawing.press(point, imageArea);
}

void AnnotationInteractionOrchestrator::mouseDragged(const QPointF& point, bool shiftDown, bool optionDown)
{
    m_optionDown = optionDown;
    m_lastPointerPoint = point;
    if (m_suppressToolCommitOnMouseUp)
        return;
    // The press left an interaction in the context only if it grabbed something or began a
    // marquee; without one the points belong to the tool.
    if (m_context.interaction().isNone())
        m_toolDrawing.drag(point, shiftDown);
    else
        m_shapeDragging.drag(point, m_optionDown);
}

void AnnotationInteractionOrchestrator::mouseUp(const QPointF& point, bool shiftDown, bool optionDown)
{
    m_optionDown = optionDown;
    // From here on the gesture no longer counts as active, so undo, redo and duplicate are
    // available again.
    m_lastPointerPoint.reset();
    // Clearing the flag while reading it keeps one muted press from muting the next gesture.
    if (std::exchange(m_suppressToolCommitOnMouseUp, false)) {
        m_context.refreshCursor();
        m_context.redrawAll();
        return;
    }
    if (m_context.interaction().isNone())
        m_toolDrawing.release(point, shiftDown);
    else
        m_shapeDragging.end(point, m_optionDown);
}

void AnnotationInteractionOrchestrator::optionKeyChanged(bool isDown)
{
    if (isDown == m_optionDown)
        return;
    m_optionDown = isDown;
    // Pressing or letting go of Option need not come with a pointer movement, so a drag under way
    // is updated at the last known point.
    if (m_lastPointerPoint)
        m_copyDragging.follow(*m_lastPointerPoint, m_optionDown);
    m_context.refreshCursor();
}

void AnnotationInteractionOrchestrator::resetInteraction()
{
    m_copyDragging.cancel();
    m_context.setInteraction(AnnotationInteraction());
}

void AnnotationInteractionOrchestrator::prepareCommand()
{
    commitPendingText();
    resetInteraction();
}

// MARK: - Commands

bool AnnotationInteractionOrchestrator::undo()
{
    // Tested before the commit, so a refused undo leaves an open text field as it is.
    if (isPointerGestureActive())
        return false;
    commitPendingText();
    return m_historyStepping.undo();
}

bool AnnotationInteractionOrchestrator::redo()
{
    if (isPointerGestureActive())
        return false;
    commitPendingText();
    return m_historyStepping.redo();
}

bool AnnotationInteractionOrchestrator::duplicateSelection()
{
    // An interaction may still be set when no button is down, so both are tested, again before any
    // pending text is committed.
    if (m_context.document.selectedIDs.isEmpty() || !m_context.interaction().isNone() || isPointerGestureActive())
        return false;
    commitPendingText();
    return m_listEditing.duplicateSelection();
}

bool AnnotationInteractionOrchestrator::deselect()
{
    if (m_context.document.selectedIDs.isEmpty())
        return false;
    resetInteraction();
    m_selecting.clear();
    m_suppressToolCommitOnMouseUp = false;
    m_context.refreshCursor();
    m_context.redrawAll();
    return true;
}

bool AnnotationInteractionOrchestrator::deleteSelection()
{
    if (m_context.document.selectedIDs.isEmpty())
        return false;
    resetInteraction();
    m_suppressToolCommitOnMouseUp = false;
    return m_listEditing.deleteSelection();
}

void AnnotationInteractionOrchestrator::selectAnnotations(const QSet<QUuid>& ids)
{
    prepareCommand();
    m_suppressToolCommitOnMouseUp = false;
    // A selection made after the tool was chosen is again ended by the next press alone.
    m_toolJustChosen = false;
    m_selecting.select(ids);
    m_context.refreshCursor();
    m_context.redrawAll();
}

void AnnotationInteractionOrchestrator::setAnnotationsHidden(bool hidden, const QSet<QUuid>& ids)
{
    commitPendingText();
    m_listEditing.setHidden(hidden, ids);
}

void AnnotationInteractionOrchestrator::reorderAnnotations(const QList<QUuid>& order)
{
    commitPendingText();
    m_listEditing.reorder(order);
}

void AnnotationInteractionOrchestrator::removeAnnotations(const QSet<QUuid>& ids)
{
    // Unlike hiding and reordering, removal also ends the interaction, which may refer to shapes
    // that are about to go.
    prepareCommand();
    m_listEditing.remove(ids);
}

bool AnnotationInteractionOrchestrator::updateSelectedAnnotationColor(const AnnotationColor& color)
{
    return m_restyling.setColor(color);
}

bool AnnotationInteractionOrchestrator::updateSelectedAnnotationMosaicEffect(AnnotationMosaicEffect effect)
{
    return m_restyling.setMosaicEffect(effect);
}

bool AnnotationInteractionOrchestrator::updateSelectedAnnotationParameter(double value, AnnotationMetricKind kind)
{
    return m_restyling.setParameter(value, kind);
}

void AnnotationInteractionOrchestrator::setCropRect(const std::optional<QRectF>& rect)
{
    commitPendingText();
    m_frameEditing.setCropRect(rect);
}

void AnnotationInteractionOrchestrator::setBackground(const std::optional<AnnotationBackgroundStyle>& style,
                                                      bool coalescing)
{
    commitPendingText();
    m_frameEditing.setBackground(style, coalescing);
}

void AnnotationInteractionOrchestrator::handleToolChanged()
{
    // The new handler is already in the context at this point; text left open under the previous
    // tool is committed before the remaining state is reset.
    commitPendingText();
    m_context.numberEditBuffer.reset();
    resetInteraction();
    m_copyDragging.reset();
    m_suppressToolCommitOnMouseUp = false;
    m_toolJustChosen = true;
    // The handler is shared and may outlive this object, so its closure holds a weak pointer: once
    // the orchestrator is gone, the lock fails and the lookup gives no line.
    const std::weak_ptr<AnnotationInteractionOrchestrator*> weakSelf = m_self;
    if (auto* highlighter = dynamic_cast<HighlighterToolHandler*>(m_context.toolHandler.get())) {
        highlighter->setTextLineResolver([weakSelf](const QPointF& point) -> std::optional<QRectF> {
            const auto self = weakSelf.lock();
            if (!self || !(*self)->m_context.effects)
                return std::nullopt;
            // Effects are looked up at call time, not captured, so a later setEffects() also
            // applies to a resolver already handed out.
            return (*self)->m_context.effects->textLineRect(point);
        });
    }
    m_textEditing.listenToTool();
    AnnotationInteractionEffects* effects = m_context.effects;
    // The state above is reset even without a canvas; only the requests to the canvas are skipped.
    if (!effects)
        return;
    effects->startHighlighterTextRecognitionIfNeeded();
    effects->refreshCursor();
    if (const std::optional<QPointF> pointer = effects->pointerLocation())
        effects->updatePointerCursor(*pointer);
    effects->redrawAll();
}
