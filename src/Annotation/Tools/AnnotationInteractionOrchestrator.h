#pragma once

#include "Annotation/Editing/AnnotationDocument.h"
#include "Annotation/Editing/AnnotationTextCommit.h"
#include "Annotation/Editing/NumberEditBuffer.h"
#include "Annotation/Redaction/AnnotationMosaicEffect.h"
#include "Annotation/Styles/AnnotationMetricKind.h"
#include "Annotation/Tools/AnnotationCursorPolicy.h"
#include "Annotation/Tools/AnnotationInteraction.h"
#include "Annotation/Tools/AnnotationToolHandler.h"

#include <memory>
#include <optional>

class AnnotationInteractionEffects;
class TextAnnotation;
class TextInputRequestListener;

// The controller behind one annotation canvas and the only writer of its document: it turns presses, drags,
// releases, digits and editing commands into selection changes, moves, resizes, option-drag copies, new shapes
// and undo steps, and asks the canvas (through AnnotationInteractionEffects) to repaint, change the pointer,
// open the inline text field and tell its owner.
//
// Every operation that changes the document first commits a pending inline text. Each recorded step clears the
// redo stack. While a pointer gesture is under way (button down), undo, redo and duplicate do nothing, so the
// history never changes under a drag. Without effects (the canvas is gone) document edits still happen and
// everything else is skipped. GUI thread only.
class AnnotationInteractionOrchestrator
{
public:
    // Offset of the copies the duplicate command makes: 12 right, 12 down.
    static constexpr double duplicateOffset = 12;
    // An option-drag copies once the pointer is farther than this from the press.
    static constexpr double duplicateDragDistance = 3.0;

    enum class NumberEditTargetType { selectedAnnotation, nextMarker };
    struct NumberEditTarget
    {
        NumberEditTargetType type = NumberEditTargetType::nextMarker;
        QUuid id;
        bool operator==(const NumberEditTarget&) const = default;
    };

    explicit AnnotationInteractionOrchestrator(AnnotationInteractionEffects* effects = nullptr);
    ~AnnotationInteractionOrchestrator();
    AnnotationInteractionOrchestrator(const AnnotationInteractionOrchestrator&) = delete;
    AnnotationInteractionOrchestrator& operator=(const AnnotationInteractionOrchestrator&) = delete;

    void setEffects(AnnotationInteractionEffects* effects) { m_effects = effects; }

    const AnnotationDocument& document() const { return m_document; }
    // For loading a document; edits should go through the operations below.
    AnnotationDocument& mutableDocument() { return m_document; }

    // Assign, then call handleToolChanged().
    const std::shared_ptr<AnnotationToolHandler>& currentToolHandler() const { return m_toolHandler; }
    void setCurrentToolHandler(std::shared_ptr<AnnotationToolHandler> handler) { m_toolHandler = std::move(handler); }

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

    const AnnotationInteraction& interaction() const { return m_interaction; }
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
    AnnotationTextCommitOutcome commitPendingText();
    bool beginEditingSelectedText();
    AnnotationTextInputStyle textInputStyle() const;

    // A digit typed on the canvas at `timestamp` seconds: renumbers the selected marker or sets the next marker
    // number. False when the digit has no target (the key then goes on).
    bool handleDigit(const QString& digit, double timestamp);
    void clearNumberEditBuffer() { m_numberEditBuffer.reset(); }

private:
    // A point of the tool's gesture, kept to the image when the gesture started outside it.
    QPointF toolPoint(const QPointF& point) const;
    // Undo or redo one step, unless a pointer gesture is under way.
    bool stepHistory(bool (AnnotationDocument::*step)());
    struct DuplicateDrag
    {
        QList<AnnotationMoveSnapshot> originalSnapshots;
        AnnotationList copies;
    };
    using Baseline = QList<std::pair<AnnotationPtr, AnnotationStateCapture>>;

    void handleMoveToolMouseDown(const QPointF& point, bool shiftDown);
    void endMoveInteraction();
    void toggleSelection(const QUuid& id);
    void setSelection(const QSet<QUuid>& ids);
    void syncDuplicateDrag(const QPointF& point);
    void beginDuplicateDrag(const QPointF& initialPoint, const QList<AnnotationMoveSnapshot>& originals, const QPointF& point);
    void revertDuplicateDrag(const QPointF& initialPoint, const QPointF& point);
    void invalidateToolPreview(const std::optional<QRectF>& previousBounds);
    void resetInteraction();
    void setInteraction(const AnnotationInteraction& interaction);
    void updateModifyBaseline();

    void removeAnnotationsRecordingUndo(const QSet<QUuid>& ids);
    void appendAnnotationRecordingUndo(const AnnotationPtr& annotation);
    bool restyleSelection(const AnnotationList& targets, const AnnotationStyleChannels& channels, bool coalescing);
    template <typename Edit>
    void applyFrameEdit(Edit edit);
    void notifyFrameChangesIfNeeded(const std::optional<QRectF>& cropBefore,
                                    const std::optional<AnnotationBackgroundStyle>& backgroundBefore);
    void refreshSelectionState();
    void notifySelectionChanged();
    void notifyHistoryChanged();
    void pruneSelectionNotifying();

    void beginEditingText(const std::shared_ptr<TextAnnotation>& text, std::optional<QPointF> caretPoint);
    std::shared_ptr<TextAnnotation> textAnnotation(const QPointF& point) const;
    void requestNewTextEditing(const QPointF& point);
    AnnotationTextCommitOutcome finalizeText(const QString& text, const QPointF& position,
                                             const std::optional<QUuid>& editingID);

    bool handleSelectedNumberDigit(const QString& digit, double timestamp);
    bool handleNextNumberDigit(const QString& digit, double timestamp);
    void advanceNextMarkerNumber(const AnnotationList& copies);

    void refreshCursor();
    void redrawAll();

    AnnotationInteractionEffects* m_effects = nullptr;
    AnnotationDocument m_document;
    std::shared_ptr<AnnotationToolHandler> m_toolHandler;
    std::optional<NumberEditBuffer<NumberEditTarget>> m_numberEditBuffer;
    bool m_suppressToolCommitOnMouseUp = false;
    // A tool was just chosen: the next press on empty canvas draws with it even though it also ends a selection
    // or a text edit, since choosing the tool said what that press is for (a redaction must not be lost).
    bool m_toolJustChosen = false;
    // The area the tool's current gesture is kept to, when it started outside it.
    std::optional<QRectF> m_toolGestureArea;
    std::shared_ptr<AnnotationToolHandler> m_pendingTextTool;
    AnnotationInteraction m_interaction;
    std::optional<DuplicateDrag> m_duplicateDrag;
    bool m_hasDraggedFarEnoughToDuplicate = false;
    std::optional<QPointF> m_lastPointerPoint;
    bool m_optionDown = false;
    // Closures handed to tool handlers hold this weakly; it dies with the orchestrator.
    std::shared_ptr<AnnotationInteractionOrchestrator*> m_self;
    // Hears the text tool for the orchestrator; the tool holds it weakly, so it asks nobody once this is gone.
    class TextInputForwarder;
    std::shared_ptr<TextInputRequestListener> m_textInputListener;
};
