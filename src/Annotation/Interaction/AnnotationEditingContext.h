#pragma once

#include "Annotation/Editing/AnnotationDocument.h"
#include "Annotation/Editing/NumberEditBuffer.h"
#include "Annotation/Tools/AnnotationInteraction.h"
#include "Annotation/Tools/AnnotationToolHandler.h"

#include <memory>
#include <optional>

class AnnotationInteractionEffects;

// What every editing verb of one canvas shares: the document, the chosen tool, the pointer interaction under way,
// the run of typed digits and the canvas's effects, with the notifications each kind of edit owes the canvas.
// Without effects (the canvas is gone) the document still changes and every notification is skipped.
class AnnotationEditingContext
{
public:
    enum class NumberEditTargetType { selectedAnnotation, nextMarker };
    struct NumberEditTarget
    {
        NumberEditTargetType type = NumberEditTargetType::nextMarker;
        QUuid id;
        bool operator==(const NumberEditTarget&) const = default;
    };
    using NumberBuffer = NumberEditBuffer<NumberEditTarget>;
    using Baseline = QList<std::pair<AnnotationPtr, AnnotationStateCapture>>;

    AnnotationDocument document;
    std::shared_ptr<AnnotationToolHandler> toolHandler;
    AnnotationInteractionEffects* effects = nullptr;
    std::optional<NumberBuffer> numberEditBuffer;

    const AnnotationInteraction& interaction() const { return m_interaction; }
    // Also takes the geometry baseline of the shapes the interaction changes, for the undo step at its end.
    void setInteraction(const AnnotationInteraction& interaction);

    // A different selection ends the run of typed digits.
    void setSelection(const QSet<QUuid>& ids);
    void pruneSelectionNotifying();
    void removeAnnotationsRecordingUndo(const QSet<QUuid>& ids);
    void appendAnnotationRecordingUndo(const AnnotationPtr& annotation);

    void refreshCursor();
    void redrawAll();
    void notifySelectionChanged();
    void notifyHistoryChanged();
    // Selection changed: tell the owner, repaint, recompute the pointer.
    void refreshSelectionState();
    void notifyFrameChangesIfNeeded(const std::optional<QRectF>& cropBefore,
                                    const std::optional<AnnotationBackgroundStyle>& backgroundBefore);

private:
    AnnotationInteraction m_interaction;
};

// The ids of `annotations`.
QSet<QUuid> annotationIDs(const AnnotationList& annotations);
