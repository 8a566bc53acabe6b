#pragma once

#include "Annotation/Editing/AnnotationTextCommit.h"
#include "Annotation/Interaction/AnnotationCopyDragging.h"
#include "Annotation/Interaction/AnnotationEditingContext.h"
#include "Annotation/Interaction/AnnotationFrameEditing.h"
#include "Annotation/Interaction/AnnotationHistoryStepping.h"
#include "Annotation/Interaction/AnnotationListEditing.h"
#include "Annotation/Interaction/AnnotationNumberTyping.h"
#include "Annotation/Interaction/AnnotationRestyling.h"
#include "Annotation/Interaction/AnnotationSelecting.h"
#include "Annotation/Interaction/AnnotationShapeDragging.h"
#include "Annotation/Interaction/AnnotationTextEditing.h"
#include "Annotation/Interaction/AnnotationToolDrawing.h"
#include "Annotation/Tools/AnnotationCursorPolicy.h"

#include <memory>
#include <optional>

class AnnotationInteractionEffects;

// The controller behind one annotation canvas and the only writer of its document: it hands presses, drags,
// releases, digits and editing commands to the verb they mean (Annotation/Interaction: select, move and resize,
// copy by dragging, draw, type text, type numbers, restyle, undo, crop and frame, list commands), which change the
// document and ask the canvas (through AnnotationInteractionEffects) to repaint, change the pointer, open the
// inline text field and tell its owner.
//
// Every operation that changes the document first commits a pending inline text. Each recorded step clears the
// redo stack. While a pointer gesture is under way (button down), undo, redo and duplicate do nothing, so the
// history never changes under a drag. Without effects (the canvas is gone) document edits still happen and
// everything else is skipped. GUI thread only.
class AnnotationInteractionOrchestrator
{
public:
    explicit AnnotationInteractionOrchestrator(AnnotationInteractionEffects* effects = nullptr);
    ~AnnotationInteractionOrchestrator();
    AnnotationInteractionOrchestrator(const AnnotationInteractionOrchestrator&) = delete;
    AnnotationInteractionOrchestrator& operator=(const AnnotationInteractionOrchestrator&) = delete;

    void setEffects(AnnotationInteractionEffects* effects) { m_context.effects = effects; }

    const AnnotationDocument& document() const { return m_context.document; }
    // For loading a document; edits should go through the operations below.
    AnnotationDocument& mutableDocument() { return m_context.document; }

    // Assign, then call handleToolChanged().
    const std::shared_ptr<AnnotationToolHandler>& currentToolHandler() const { return m_context.toolHandler; }
    void setCurrentToolHandler(std::shared_ptr<AnnotationToolHandler> handler)
    {
        m_context.toolHandler = std::move(handler);
    }

    // Pointer input, canvas points. With `allowsTool` false a press starts no shape. With `imageArea`, a press
    // outside it that starts a shape drawn by dragging starts it at the nearest point of the area, and that
    // gesture's points are kept to the area (a click there makes nothing); a press outside it starts no number
    // marker or text box.
    void mouseDown(const QPointF& point, int clickCount, bool shiftDown, bool optionDown, bool allowsTool,
                   const std::optional<QRectF>& imageArea = std::nullopt);
    void mouseDragged(const QPointF& point, bool shiftDown, bool optionDown);
    void mouseUp(const QPointF& point, bool shiftDown, bool optionDown);
    void optionKeyChanged(bool isDown);
    bool isPointerGestureActive() const { return m_lastPointerPoint.has_value(); }

    const AnnotationInteraction& interaction() const { return m_context.interaction(); }
    AnnotationCursorPolicy::CanvasState cursorState() const;
    AnnotationCursorKind pointerCursorKind(const QPointF& point) const;

    // Edit commands. The Bool results say whether there was something to act on (a key is consumed only then).
    bool undo();
    bool redo();
    bool duplicateSelection();
    bool deselect();
    bool deleteSelection();
    void selectAnnotations(const QSet<QUuid>& ids);
    void setAnnotationsHidden(bool hidden, const QSet<QUuid>& ids);
    void reorderAnnotations(const QList<QUuid>& order);
    void removeAnnotations(const QSet<QUuid>& ids);
    bool updateSelectedAnnotationColor(const AnnotationColor& color);
    bool updateSelectedAnnotationMosaicEffect(AnnotationMosaicEffect effect);
    // Runs of changes on the same shapes coalesce into one undo step.
    bool updateSelectedAnnotationParameter(double value, AnnotationMetricKind kind);
    void setCropRect(const std::optional<QRectF>& rect);
    void setBackground(const std::optional<AnnotationBackgroundStyle>& style, bool coalescing);
    void handleToolChanged();

    // Inline text.
    AnnotationTextCommitOutcome commitPendingText() { return m_textEditing.commitPending(); }
    bool beginEditingSelectedText() { return m_textEditing.beginEditingSelected(); }
    AnnotationTextInputStyle textInputStyle() const { return m_textEditing.inputStyle(); }

    // A digit typed on the canvas at `timestamp` seconds: renumbers the selected marker or sets the next marker
    // number. False when the digit has no target (the key then goes on).
    bool handleDigit(const QString& digit, double timestamp) { return m_numberTyping.handleDigit(digit, timestamp); }
    void clearNumberEditBuffer() { m_context.numberEditBuffer.reset(); }

private:
    // Puts back the originals of a copy under way and ends the pointer interaction.
    void resetInteraction();
    // Commits a pending text and ends any interaction: a command from the sidebar or the keyboard comes next.
    void prepareCommand();

    AnnotationEditingContext m_context;
    AnnotationSelecting m_selecting{m_context};
    AnnotationCopyDragging m_copyDragging{m_context};
    AnnotationShapeDragging m_shapeDragging{m_context, m_copyDragging};
    AnnotationToolDrawing m_toolDrawing{m_context};
    AnnotationTextEditing m_textEditing{m_context};
    AnnotationNumberTyping m_numberTyping{m_context};
    AnnotationRestyling m_restyling{m_context};
    AnnotationHistoryStepping m_historyStepping{m_context};
    AnnotationFrameEditing m_frameEditing{m_context};
    AnnotationListEditing m_listEditing{m_context};

    // The press ended a text edit, a selection or opened a text: its drag and release draw nothing.
    bool m_suppressToolCommitOnMouseUp = false;
    // A tool was just chosen: the next press on empty canvas draws with it even though it also ends a selection
    // or a text edit, since choosing the tool said what that press is for (a redaction must not be lost).
    bool m_toolJustChosen = false;
    std::optional<QPointF> m_lastPointerPoint;
    bool m_optionDown = false;
    // Closures handed to tool handlers hold this weakly; it dies with the orchestrator.
    std::shared_ptr<AnnotationInteractionOrchestrator*> m_self;
};
