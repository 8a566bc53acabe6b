#include "Annotation/Tools/AnnotationInteractionOrchestrator.h"

#include "Annotation/Editing/AnnotationDuplication.h"
#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Styles/AnnotationColorPreset.h"
#include "Annotation/Tools/AnnotationInteractionEffects.h"
#include "Annotation/Tools/AnnotationInteractionResolver.h"
#include "Annotation/Tools/DragToolHandler.h"
#include "Annotation/Tools/HighlighterToolHandler.h"
#include "Annotation/Tools/NumberToolHandler.h"
#include "Annotation/Tools/TextToolHandler.h"
#include "Utilities/RectRules.h"

#include <QLineF>

#include <algorithm>
#include <utility>

namespace Resolver = AnnotationInteractionResolver;

namespace {

constexpr double kInteractionDirtyPadding = 6;
constexpr double kPreviewDirtyPadding = 2;
constexpr double kTextHitMargin = 8;

QSet<QUuid> idsOf(const AnnotationList& annotations)
{
    QSet<QUuid> ids;
    for (const AnnotationPtr& annotation : annotations)
        ids.insert(annotation->id());
    return ids;
}

// The point of `area` nearest to `point`.
QPointF nearestPointIn(const QPointF& point, const QRectF& area)
{
    const QRectF r = area.normalized();
    return {std::clamp(point.x(), r.left(), r.right()), std::clamp(point.y(), r.top(), r.bottom())};
}

}  // namespace

class AnnotationInteractionOrchestrator::TextInputForwarder final : public TextInputRequestListener
{
public:
    explicit TextInputForwarder(AnnotationInteractionOrchestrator& orchestrator) : m_orchestrator(orchestrator) {}

    void textInputRequested(const QPointF& point) override { m_orchestrator.requestNewTextEditing(point); }

private:
    AnnotationInteractionOrchestrator& m_orchestrator;
};

AnnotationInteractionOrchestrator::AnnotationInteractionOrchestrator(AnnotationInteractionEffects* effects)
    : m_effects(effects)
    , m_self(std::make_shared<AnnotationInteractionOrchestrator*>(this))
    , m_textInputListener(std::make_shared<TextInputForwarder>(*this))
{
}

AnnotationInteractionOrchestrator::~AnnotationInteractionOrchestrator() = default;

// MARK: - Small effects

void AnnotationInteractionOrchestrator::refreshCursor()
{
    if (m_effects)
        m_effects->refreshCursor();
}

void AnnotationInteractionOrchestrator::redrawAll()
{
    if (m_effects)
        m_effects->redrawAll();
}

void AnnotationInteractionOrchestrator::notifySelectionChanged()
{
    if (m_effects)
        m_effects->selectionChanged(m_document.selectedAnnotations());
}

void AnnotationInteractionOrchestrator::notifyHistoryChanged()
{
    if (m_effects)
        m_effects->historyChanged(m_document.editLog.canUndo(), m_document.editLog.canRedo(), m_document.annotations);
}

void AnnotationInteractionOrchestrator::refreshSelectionState()
{
    notifySelectionChanged();
    redrawAll();
    refreshCursor();
}

void AnnotationInteractionOrchestrator::setSelection(const QSet<QUuid>& ids)
{
    if (ids != m_document.selectedIDs)
        m_numberEditBuffer.reset();
    m_document.selectedIDs = ids;
}

void AnnotationInteractionOrchestrator::pruneSelectionNotifying()
{
    if (m_document.pruneSelection()) {
        m_numberEditBuffer.reset();
        notifySelectionChanged();
    }
}

// MARK: - Cursor

AnnotationCursorPolicy::CanvasState AnnotationInteractionOrchestrator::cursorState() const
{
    AnnotationCursorPolicy::CanvasState state;
    if (m_toolHandler)
        state.toolType = m_toolHandler->toolType();
    state.interaction = m_interaction;
    state.annotations = m_document.annotations;
    state.selectedIDs = m_document.selectedIDs;
    state.optionDown = m_optionDown;
    return state;
}

AnnotationCursorKind AnnotationInteractionOrchestrator::pointerCursorKind(const QPointF& point) const
{
    const auto* drag = dynamic_cast<const DragToolHandler*>(m_toolHandler.get());
    if (drag && drag->toolType() == AnnotationToolType::highlighter && drag->isDragging())
        return AnnotationCursorKind::Type::highlighter;
    return AnnotationCursorPolicy::applyingOption(AnnotationCursorPolicy::baseHoverCursor(point, cursorState()),
                                                  m_optionDown);
}

// MARK: - Pointer

void AnnotationInteractionOrchestrator::mouseDown(const QPointF& point, int clickCount, bool shiftDown, bool optionDown,
                                                  bool allowsTool, const std::optional<QRectF>& imageArea)
{
    m_toolGestureArea.reset();
    m_numberEditBuffer.reset();
    const bool toolJustChosen = std::exchange(m_toolJustChosen, false);
    const AnnotationTextCommitOutcome outcome = commitPendingText();
    m_suppressToolCommitOnMouseUp = false;
    m_optionDown = optionDown;
    m_lastPointerPoint = point;
    m_hasDraggedFarEnoughToDuplicate = false;
    const qsizetype selectedCount = m_document.selectedIDs.size();

    if (clickCount >= 2) {
        if (const std::shared_ptr<TextAnnotation> text = textAnnotation(point)) {
            beginEditingText(text, point);
            m_suppressToolCommitOnMouseUp = true;
            return;
        }
    }
    if (m_toolHandler && m_toolHandler->toolType() == AnnotationToolType::move) {
        handleMoveToolMouseDown(point, shiftDown);
        return;
    }
    if (const AnnotationPtr single = Resolver::singleSelectedAnnotation(m_document.annotations, m_document.selectedIDs)) {
        if (std::optional<AnnotationInteraction> started = Resolver::interaction(*single, point)) {
            setInteraction(*started);
            refreshCursor();
            redrawAll();
            return;
        }
    }
    if (const AnnotationPtr hit = Resolver::hitAnnotation(m_document.annotations, point)) {
        setSelection({hit->id()});
        notifySelectionChanged();
        setInteraction(AnnotationInteraction::Moving{point, {{hit->id(), hit->geometrySnapshot()}}});
        refreshCursor();
        redrawAll();
        return;
    }
    setSelection({});
    notifySelectionChanged();
    setInteraction(AnnotationInteraction());
    const bool editEnded = outcome.type == AnnotationTextCommitOutcome::Type::committed
        || outcome.type == AnnotationTextCommitOutcome::Type::removed;
    // Outside the image (the frame's padding, the surface around a small image) a dragged shape starts at the
    // image's nearest edge rather than being lost; a click-placed one would land somewhere not clicked.
    const bool outside = imageArea && nearestPointIn(point, *imageArea) != point;
    const bool startsOutside = outside && m_toolHandler && m_toolHandler->toolType().drawsByDragging();
    const bool onlyEndsSelectionOrEdit = (selectedCount > 0 || editEnded) && !toolJustChosen;
    if (onlyEndsSelectionOrEdit || !allowsTool || !m_toolHandler || (outside && !startsOutside)) {
        m_suppressToolCommitOnMouseUp = true;
        refreshCursor();
        redrawAll();
        return;
    }
    if (startsOutside)
        m_toolGestureArea = imageArea;
    m_toolHandler->mouseDown(toolPoint(point));
    if (m_effects)
        m_effects->updatePointerCursor(point);
    invalidateToolPreview(std::nullopt);
}

QPointF AnnotationInteractionOrchestrator::toolPoint(const QPointF& point) const
{
    return m_toolGestureArea ? nearestPointIn(point, *m_toolGestureArea) : point;
}

void AnnotationInteractionOrchestrator::mouseDragged(const QPointF& point, bool shiftDown, bool optionDown)
{
    m_optionDown = optionDown;
    m_lastPointerPoint = point;
    if (m_suppressToolCommitOnMouseUp)
        return;
    if (m_interaction.isNone()) {
        if (!m_toolHandler)
            return;
        if (auto* drag = dynamic_cast<DragToolHandler*>(m_toolHandler.get()))
            drag->setShiftDown(shiftDown);
        std::optional<QRectF> previous;
        if (const AnnotationPtr preview = m_toolHandler->currentPreview())
            previous = insetOrNull(preview->visualBounds(), -kPreviewDirtyPadding, -kPreviewDirtyPadding);
        m_toolHandler->mouseDragged(toolPoint(point));
        if (m_effects)
            m_effects->updatePointerCursor(point);
        invalidateToolPreview(previous);
        return;
    }
    syncDuplicateDrag(point);
    const std::optional<QRectF> before =
        Resolver::dirtyBounds(m_interaction, m_document.annotations, kInteractionDirtyPadding);
    const auto channels = [&] {
        QList<AnnotationStyleChannels> list;
        for (const QUuid& id : m_interaction.mutatedIDs()) {
            if (const AnnotationPtr annotation = Resolver::annotationWithID(id, m_document.annotations))
                list.append(annotation->styleChannels());
        }
        return list;
    };
    const QList<AnnotationStyleChannels> stylesBefore = channels();
    setInteraction(Resolver::apply(m_interaction, point, m_document.annotations));
    if (channels() != stylesBefore)
        notifySelectionChanged();
    if (!m_effects)
        return;
    m_effects->updatePointerCursor(point);
    const std::optional<QRectF> after =
        Resolver::dirtyBounds(m_interaction, m_document.annotations, kInteractionDirtyPadding);
    if (before && after)
        m_effects->redrawRect(before->united(*after));
    else
        m_effects->redrawAll();
}

void AnnotationInteractionOrchestrator::mouseUp(const QPointF& point, bool shiftDown, bool optionDown)
{
    m_optionDown = optionDown;
    m_lastPointerPoint.reset();
    if (m_suppressToolCommitOnMouseUp) {
        m_suppressToolCommitOnMouseUp = false;
        refreshCursor();
        redrawAll();
        return;
    }
    if (m_interaction.isNone()) {
        if (m_toolHandler) {
            if (auto* drag = dynamic_cast<DragToolHandler*>(m_toolHandler.get()))
                drag->setShiftDown(shiftDown);
            const QPointF end = toolPoint(point);
            m_toolGestureArea.reset();
            if (const AnnotationPtr created = m_toolHandler->mouseUp(end)) {
                appendAnnotationRecordingUndo(created);
                if (const auto* marker = dynamic_cast<const NumberAnnotation*>(created.get()); marker && m_effects)
                    m_effects->numberAnnotationChanged(marker->number());
            }
        }
        redrawAll();
        refreshCursor();
        if (m_effects)
            m_effects->updatePointerCursor(point);
        return;
    }
    syncDuplicateDrag(point);
    endMoveInteraction();
    redrawAll();
}

void AnnotationInteractionOrchestrator::optionKeyChanged(bool isDown)
{
    if (isDown == m_optionDown)
        return;
    m_optionDown = isDown;
    if (m_lastPointerPoint)
        syncDuplicateDrag(*m_lastPointerPoint);
    refreshCursor();
}

void AnnotationInteractionOrchestrator::handleMoveToolMouseDown(const QPointF& point, bool shiftDown)
{
    const Resolver::MouseDownOutcome outcome =
        Resolver::moveToolMouseDown(point, shiftDown, m_document.annotations, m_document.selectedIDs);
    switch (outcome.selectionChange.type) {
    case Resolver::SelectionChange::Type::replace:
        setSelection(outcome.selectionChange.ids);
        notifySelectionChanged();
        break;
    case Resolver::SelectionChange::Type::toggle:
        toggleSelection(*outcome.selectionChange.ids.cbegin());
        break;
    case Resolver::SelectionChange::Type::unchanged:
        break;
    }
    setInteraction(outcome.interaction);
    refreshCursor();
    redrawAll();
}

void AnnotationInteractionOrchestrator::toggleSelection(const QUuid& id)
{
    if (!m_document.selectedIDs.remove(id))
        m_document.selectedIDs.insert(id);
    m_numberEditBuffer.reset();
    notifySelectionChanged();
}

void AnnotationInteractionOrchestrator::endMoveInteraction()
{
    if (const std::optional<QSet<QUuid>> selection =
            Resolver::selectionAfterEnding(m_interaction, m_document.annotations)) {
        setSelection(*selection);
        notifySelectionChanged();
    }
    m_document.commitGeometryEditIfNeeded();
    if (m_duplicateDrag) {
        const AnnotationList copies = m_duplicateDrag->copies;
        m_duplicateDrag.reset();
        m_document.commitDuplicateDragIfNeeded();
        advanceNextMarkerNumber(copies);
    }
    notifyHistoryChanged();
    setInteraction(AnnotationInteraction());
    m_hasDraggedFarEnoughToDuplicate = false;
    refreshCursor();
}

// MARK: - Option-drag copies

void AnnotationInteractionOrchestrator::syncDuplicateDrag(const QPointF& point)
{
    const auto* moving = m_interaction.as<AnnotationInteraction::Moving>();
    if (!moving)
        return;
    if (!m_hasDraggedFarEnoughToDuplicate && QLineF(moving->initialPoint, point).length() > duplicateDragDistance)
        m_hasDraggedFarEnoughToDuplicate = true;
    const bool wanted = m_hasDraggedFarEnoughToDuplicate && m_optionDown;
    const QPointF start = moving->initialPoint;
    if (m_duplicateDrag) {
        if (!wanted)
            revertDuplicateDrag(start, point);
    } else if (wanted) {
        const QList<AnnotationMoveSnapshot> snapshots = moving->snapshots;
        beginDuplicateDrag(start, snapshots, point);
    }
}

void AnnotationInteractionOrchestrator::beginDuplicateDrag(const QPointF& initialPoint,
                                                           const QList<AnnotationMoveSnapshot>& originals,
                                                           const QPointF& point)
{
    Resolver::apply(m_interaction, initialPoint, m_document.annotations);
    QSet<QUuid> originalIDs;
    for (const AnnotationMoveSnapshot& snapshot : originals)
        originalIDs.insert(snapshot.id);
    AnnotationList sources;
    for (const AnnotationPtr& annotation : m_document.annotations) {
        if (originalIDs.contains(annotation->id()))
            sources.append(annotation);
    }
    const AnnotationList copies = AnnotationDuplication::copies(sources, m_document.annotations, QPointF());
    if (copies.isEmpty())
        return;
    if (m_document.pendingDuplicates.isEmpty()) {
        m_document.annotations.append(copies);
        m_document.pendingDuplicates = copies;
    }
    m_duplicateDrag = DuplicateDrag{originals, copies};
    setSelection(idsOf(copies));
    notifySelectionChanged();
    setInteraction(AnnotationInteraction::Moving{initialPoint, AnnotationTransform::moveSnapshots(copies)});
    Resolver::apply(m_interaction, point, m_document.annotations);
    redrawAll();
    refreshCursor();
}

void AnnotationInteractionOrchestrator::revertDuplicateDrag(const QPointF& initialPoint, const QPointF& point)
{
    if (!m_duplicateDrag)
        return;
    m_document.cancelDuplicateDrag();
    const QList<AnnotationMoveSnapshot> originals = m_duplicateDrag->originalSnapshots;
    m_duplicateDrag.reset();
    QSet<QUuid> ids;
    for (const AnnotationMoveSnapshot& snapshot : originals)
        ids.insert(snapshot.id);
    setSelection(ids);
    notifySelectionChanged();
    setInteraction(AnnotationInteraction::Moving{initialPoint, originals});
    Resolver::apply(m_interaction, point, m_document.annotations);
    redrawAll();
    refreshCursor();
}

void AnnotationInteractionOrchestrator::invalidateToolPreview(const std::optional<QRectF>& previousBounds)
{
    if (!m_effects)
        return;
    const AnnotationPtr preview = m_toolHandler ? m_toolHandler->currentPreview() : nullptr;
    if (!preview) {
        m_effects->redrawAll();
        return;
    }
    if (const auto* freehand = dynamic_cast<const FreehandAnnotation*>(preview.get())) {
        if (const std::optional<QRectF> segment = AnnotationGeometry::newestFreehandSegmentRect(*freehand)) {
            m_effects->redrawRect(*segment);
            return;
        }
    }
    const QRectF bounds = insetOrNull(preview->visualBounds(), -kPreviewDirtyPadding, -kPreviewDirtyPadding);
    m_effects->redrawRect(previousBounds ? previousBounds->united(bounds) : bounds);
}

// MARK: - Interaction bookkeeping

void AnnotationInteractionOrchestrator::setInteraction(const AnnotationInteraction& interaction)
{
    m_interaction = interaction;
    updateModifyBaseline();
}

void AnnotationInteractionOrchestrator::updateModifyBaseline()
{
    const QList<QUuid> ids = m_interaction.mutatedIDs();
    if (ids.isEmpty()) {
        m_document.geometryBaseline.clear();
        return;
    }
    if (!m_document.geometryBaseline.isEmpty())
        return;
    Baseline baseline;
    for (const QUuid& id : ids) {
        if (const AnnotationPtr annotation = Resolver::annotationWithID(id, m_document.annotations))
            baseline.append({annotation, AnnotationStateCapture::capture(*annotation)});
    }
    m_document.geometryBaseline = baseline;
}

void AnnotationInteractionOrchestrator::resetInteraction()
{
    if (m_duplicateDrag) {
        if (const auto* moving = m_interaction.as<AnnotationInteraction::Moving>()) {
            const QPointF start = moving->initialPoint;
            revertDuplicateDrag(start, start);
        }
    }
    setInteraction(AnnotationInteraction());
}

// MARK: - Commands

bool AnnotationInteractionOrchestrator::undo()
{
    return stepHistory(&AnnotationDocument::undo);
}

bool AnnotationInteractionOrchestrator::redo()
{
    return stepHistory(&AnnotationDocument::redo);
}

bool AnnotationInteractionOrchestrator::stepHistory(bool (AnnotationDocument::*step)())
{
    if (isPointerGestureActive())
        return false;
    commitPendingText();
    const std::optional<QRectF> cropBefore = m_document.cropRect;
    const std::optional<AnnotationBackgroundStyle> backgroundBefore = m_document.background;
    if (!(m_document.*step)())
        return false;
    pruneSelectionNotifying();
    notifyHistoryChanged();
    notifyFrameChangesIfNeeded(cropBefore, backgroundBefore);
    redrawAll();
    refreshCursor();
    return true;
}

bool AnnotationInteractionOrchestrator::duplicateSelection()
{
    if (m_document.selectedIDs.isEmpty() || !m_interaction.isNone() || isPointerGestureActive())
        return false;
    commitPendingText();
    const AnnotationList copies =
        AnnotationDuplication::copies(m_document.selectedAnnotations(), m_document.annotations,
                                      QPointF(duplicateOffset, duplicateOffset));
    if (copies.isEmpty())
        return false;
    m_document.add(copies);
    setSelection(idsOf(copies));
    notifySelectionChanged();
    advanceNextMarkerNumber(copies);
    notifyHistoryChanged();
    redrawAll();
    refreshCursor();
    return true;
}

bool AnnotationInteractionOrchestrator::deselect()
{
    if (m_document.selectedIDs.isEmpty())
        return false;
    resetInteraction();
    setSelection({});
    notifySelectionChanged();
    m_suppressToolCommitOnMouseUp = false;
    refreshCursor();
    redrawAll();
    return true;
}

bool AnnotationInteractionOrchestrator::deleteSelection()
{
    if (m_document.selectedIDs.isEmpty())
        return false;
    resetInteraction();
    const QSet<QUuid> selected = m_document.selectedIDs;
    removeAnnotationsRecordingUndo(selected);
    setSelection({});
    notifySelectionChanged();
    m_suppressToolCommitOnMouseUp = false;
    redrawAll();
    refreshCursor();
    return true;
}

void AnnotationInteractionOrchestrator::removeAnnotationsRecordingUndo(const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    m_document.remove(ids);
    pruneSelectionNotifying();
    notifyHistoryChanged();
}

void AnnotationInteractionOrchestrator::appendAnnotationRecordingUndo(const AnnotationPtr& annotation)
{
    m_document.add({annotation});
    pruneSelectionNotifying();
    notifyHistoryChanged();
}

void AnnotationInteractionOrchestrator::selectAnnotations(const QSet<QUuid>& ids)
{
    commitPendingText();
    resetInteraction();
    m_suppressToolCommitOnMouseUp = false;
    // A selection made after the tool was chosen is again ended by the next press alone.
    m_toolJustChosen = false;
    setSelection(idsOf(m_document.annotations).intersect(ids));
    notifySelectionChanged();
    refreshCursor();
    redrawAll();
}

void AnnotationInteractionOrchestrator::setAnnotationsHidden(bool hidden, const QSet<QUuid>& ids)
{
    commitPendingText();
    m_document.setHidden(hidden, ids);
    notifyHistoryChanged();
    redrawAll();
    refreshCursor();
}

void AnnotationInteractionOrchestrator::reorderAnnotations(const QList<QUuid>& order)
{
    commitPendingText();
    m_document.reorder(order);
    notifyHistoryChanged();
    redrawAll();
    refreshCursor();
}

void AnnotationInteractionOrchestrator::removeAnnotations(const QSet<QUuid>& ids)
{
    commitPendingText();
    resetInteraction();
    removeAnnotationsRecordingUndo(ids);
    redrawAll();
    refreshCursor();
}

bool AnnotationInteractionOrchestrator::restyleSelection(const AnnotationList& targets,
                                                         const AnnotationStyleChannels& channels, bool coalescing)
{
    if (targets.isEmpty())
        return false;
    Baseline before;
    for (const AnnotationPtr& annotation : targets)
        before.append({annotation, AnnotationStateCapture::capture(*annotation)});
    for (const AnnotationPtr& annotation : targets)
        annotation->applyStyleChannels(channels);
    const QList<AnnotationModification> changes = AnnotationDocument::diff(before);
    if (coalescing)
        m_document.editLog.recordModify(changes, true);
    else if (!changes.isEmpty())
        m_document.editLog.record(AnnotationEdit::Modify{changes});
    notifyHistoryChanged();
    refreshSelectionState();
    return true;
}

bool AnnotationInteractionOrchestrator::updateSelectedAnnotationColor(const AnnotationColor& color)
{
    return restyleSelection(m_document.selectedAnnotations(), {color, std::nullopt, std::nullopt}, false);
}

bool AnnotationInteractionOrchestrator::updateSelectedAnnotationMosaicEffect(AnnotationMosaicEffect effect)
{
    AnnotationList targets;
    for (const AnnotationPtr& annotation : m_document.selectedAnnotations()) {
        if (annotation->styleChannels().mosaicEffect)
            targets.append(annotation);
    }
    return restyleSelection(targets, {std::nullopt, effect, std::nullopt}, false);
}

bool AnnotationInteractionOrchestrator::updateSelectedAnnotationParameter(double value, AnnotationMetricKind kind)
{
    AnnotationList targets;
    for (const AnnotationPtr& annotation : m_document.selectedAnnotations()) {
        if (annotation->toolType().styleProfile().metricKind != std::optional<AnnotationMetricKind>(kind))
            continue;
        if (const auto* fillable = dynamic_cast<const FillableShapeAnnotation*>(annotation.get());
            fillable && fillable->filled())
            continue;
        targets.append(annotation);
    }
    return restyleSelection(targets, {std::nullopt, std::nullopt, value}, true);
}

template <typename Edit>
void AnnotationInteractionOrchestrator::applyFrameEdit(Edit edit)
{
    commitPendingText();
    const std::optional<QRectF> cropBefore = m_document.cropRect;
    const std::optional<AnnotationBackgroundStyle> backgroundBefore = m_document.background;
    edit();
    if (m_document.cropRect == cropBefore && m_document.background == backgroundBefore)
        return;
    notifyHistoryChanged();
    notifyFrameChangesIfNeeded(cropBefore, backgroundBefore);
    redrawAll();
    refreshCursor();
}

void AnnotationInteractionOrchestrator::setCropRect(const std::optional<QRectF>& rect)
{
    applyFrameEdit([&] { m_document.setCropRect(rect); });
}

void AnnotationInteractionOrchestrator::setBackground(const std::optional<AnnotationBackgroundStyle>& style,
                                                      bool coalescing)
{
    applyFrameEdit([&] { m_document.setBackground(style, coalescing); });
}

void AnnotationInteractionOrchestrator::notifyFrameChangesIfNeeded(
    const std::optional<QRectF>& cropBefore, const std::optional<AnnotationBackgroundStyle>& backgroundBefore)
{
    if (!m_effects)
        return;
    if (m_document.cropRect != cropBefore)
        m_effects->displayRectMayHaveChanged();
    if (m_document.background != backgroundBefore)
        m_effects->backgroundDidChange(m_document.background);
}

void AnnotationInteractionOrchestrator::handleToolChanged()
{
    commitPendingText();
    m_numberEditBuffer.reset();
    resetInteraction();
    m_hasDraggedFarEnoughToDuplicate = false;
    m_suppressToolCommitOnMouseUp = false;
    m_toolJustChosen = true;
    const std::weak_ptr<AnnotationInteractionOrchestrator*> weakSelf = m_self;
    if (auto* highlighter = dynamic_cast<HighlighterToolHandler*>(m_toolHandler.get())) {
        highlighter->setTextLineResolver([weakSelf](const QPointF& point) -> std::optional<QRectF> {
            const auto self = weakSelf.lock();
            if (!self || !(*self)->m_effects)
                return std::nullopt;
            return (*self)->m_effects->textLineRect(point);
        });
    }
    if (auto* text = dynamic_cast<TextToolHandler*>(m_toolHandler.get()))
        text->setListener(m_textInputListener);
    if (!m_effects)
        return;
    m_effects->startHighlighterTextRecognitionIfNeeded();
    m_effects->refreshCursor();
    if (const std::optional<QPointF> pointer = m_effects->pointerLocation())
        m_effects->updatePointerCursor(*pointer);
    m_effects->redrawAll();
}

// MARK: - Inline text

AnnotationTextInputStyle AnnotationInteractionOrchestrator::textInputStyle() const
{
    if (const auto* text = dynamic_cast<const TextToolHandler*>(m_toolHandler.get()))
        return {text->color(), text->fontSize()};
    if (m_toolHandler)
        return {m_toolHandler->color(), 16};
    return {AnnotationColorPreset(AnnotationColorPreset::red).color(), 16};
}

std::shared_ptr<TextAnnotation> AnnotationInteractionOrchestrator::textAnnotation(const QPointF& point) const
{
    const AnnotationList& annotations = m_document.annotations;
    for (auto it = annotations.crbegin(); it != annotations.crend(); ++it) {
        if ((*it)->isHidden())
            continue;
        if (auto text = std::dynamic_pointer_cast<TextAnnotation>(*it)) {
            if (containsHalfOpen(insetOrNull(AnnotationGeometry::textBounds(*text), -kTextHitMargin, -kTextHitMargin), point))
                return text;
            continue;
        }
        if ((*it)->contains(point))
            return nullptr;
    }
    return nullptr;
}

void AnnotationInteractionOrchestrator::beginEditingText(const std::shared_ptr<TextAnnotation>& text,
                                                         std::optional<QPointF> caretPoint)
{
    setSelection({text->id()});
    notifySelectionChanged();
    if (m_effects)
        m_effects->beginTextEditing({QPointF(), text, caretPoint});
    notifyHistoryChanged();
    redrawAll();
}

bool AnnotationInteractionOrchestrator::beginEditingSelectedText()
{
    if (m_document.selectedIDs.size() != 1)
        return false;
    auto text = std::dynamic_pointer_cast<TextAnnotation>(
        Resolver::annotationWithID(*m_document.selectedIDs.cbegin(), m_document.annotations));
    if (!text || text->isHidden())
        return false;
    commitPendingText();
    beginEditingText(text, std::nullopt);
    return true;
}

void AnnotationInteractionOrchestrator::requestNewTextEditing(const QPointF& point)
{
    m_pendingTextTool = dynamic_cast<TextToolHandler*>(m_toolHandler.get()) ? m_toolHandler : nullptr;
    if (m_effects)
        m_effects->showTextField(point);
    notifyHistoryChanged();
}

AnnotationTextCommitOutcome AnnotationInteractionOrchestrator::commitPendingText()
{
    if (!m_effects)
        return AnnotationTextCommitOutcome::notEditing();
    const std::optional<AnnotationTextCommit> commit = m_effects->takePendingTextCommit();
    if (!commit)
        return AnnotationTextCommitOutcome::notEditing();
    const AnnotationTextCommitOutcome outcome = finalizeText(commit->text, commit->position, commit->editingAnnotationID);
    notifyHistoryChanged();
    m_pendingTextTool.reset();
    return outcome;
}

AnnotationTextCommitOutcome AnnotationInteractionOrchestrator::finalizeText(const QString& text, const QPointF& position,
                                                                           const std::optional<QUuid>& editingID)
{
    const bool blank = text.trimmed().isEmpty();
    std::shared_ptr<TextAnnotation> existing;
    if (editingID)
        existing = std::dynamic_pointer_cast<TextAnnotation>(Resolver::annotationWithID(*editingID, m_document.annotations));
    if (existing) {
        if (blank) {
            removeAnnotationsRecordingUndo({existing->id()});
            if (m_document.selectedIDs.remove(existing->id())) {
                m_numberEditBuffer.reset();
                notifySelectionChanged();
            }
            return AnnotationTextCommitOutcome::removed();
        }
        const Baseline before{{existing, AnnotationStateCapture::capture(*existing)}};
        // The field grew downwards from the box's top while it was edited: the box keeps its top, so the text
        // stays where the field showed it.
        const double oldHeight = AnnotationGeometry::textBounds(*existing).height();
        existing->setText(text);
        const double newHeight = AnnotationGeometry::textBounds(*existing).height();
        if (newHeight != oldHeight)
            existing->setPosition(existing->position() + QPointF(0, newHeight - oldHeight));
        const QList<AnnotationModification> changes = AnnotationDocument::diff(before);
        if (!changes.isEmpty())
            m_document.editLog.record(AnnotationEdit::Modify{changes});
        notifyHistoryChanged();
        setSelection({existing->id()});
        notifySelectionChanged();
        return AnnotationTextCommitOutcome::committed(existing->id());
    }
    if (blank)
        return AnnotationTextCommitOutcome::discardedEmpty();
    const TextToolHandler* tool = dynamic_cast<const TextToolHandler*>(m_pendingTextTool.get());
    if (!tool)
        tool = dynamic_cast<const TextToolHandler*>(m_toolHandler.get());
    if (!tool)
        return AnnotationTextCommitOutcome::discardedEmpty();
    const std::shared_ptr<TextAnnotation> created = tool->submitText(text, position, std::nullopt);
    if (!created)
        return AnnotationTextCommitOutcome::discardedEmpty();
    appendAnnotationRecordingUndo(created);
    setSelection({created->id()});
    notifySelectionChanged();
    return AnnotationTextCommitOutcome::committed(created->id());
}

// MARK: - Digits

bool AnnotationInteractionOrchestrator::handleDigit(const QString& digit, double timestamp)
{
    if (m_effects && m_effects->isTextEditorOpen())
        return false;
    return handleSelectedNumberDigit(digit, timestamp) || handleNextNumberDigit(digit, timestamp);
}

bool AnnotationInteractionOrchestrator::handleSelectedNumberDigit(const QString& digit, double timestamp)
{
    if (m_document.selectedIDs.size() != 1)
        return false;
    const AnnotationPtr annotation = Resolver::annotationWithID(*m_document.selectedIDs.cbegin(), m_document.annotations);
    auto* marker = dynamic_cast<NumberAnnotation*>(annotation.get());
    if (!marker || marker->isHidden())
        return false;
    const NumberEditTarget target{NumberEditTargetType::selectedAnnotation, marker->id()};
    const auto accepted = NumberEditBuffer<NumberEditTarget>::accepting(m_numberEditBuffer, target, digit, timestamp);
    if (!accepted)
        return true;
    const Baseline before{{annotation, AnnotationStateCapture::capture(*annotation)}};
    marker->setNumber(accepted->second);
    m_numberEditBuffer = accepted->first;
    if (m_effects)
        m_effects->numberAnnotationChanged(accepted->second);
    redrawAll();
    m_document.editLog.recordModify(AnnotationDocument::diff(before), true);
    notifyHistoryChanged();
    return true;
}

bool AnnotationInteractionOrchestrator::handleNextNumberDigit(const QString& digit, double timestamp)
{
    auto* tool = dynamic_cast<NumberToolHandler*>(m_toolHandler.get());
    if (!m_document.selectedIDs.isEmpty() || !tool)
        return false;
    const NumberEditTarget target{NumberEditTargetType::nextMarker, {}};
    const auto accepted = NumberEditBuffer<NumberEditTarget>::accepting(m_numberEditBuffer, target, digit, timestamp);
    if (!accepted)
        return true;
    m_numberEditBuffer = accepted->first;
    tool->setNextNumber(accepted->second);
    if (m_effects)
        m_effects->nextNumberChanged(accepted->second);
    return true;
}

void AnnotationInteractionOrchestrator::advanceNextMarkerNumber(const AnnotationList& copies)
{
    std::optional<qint64> highest;
    for (const AnnotationPtr& copy : copies) {
        if (const auto* marker = dynamic_cast<const NumberAnnotation*>(copy.get()))
            highest = std::max(highest.value_or(marker->number()), marker->number());
    }
    if (highest && m_effects)
        m_effects->numberAnnotationChanged(*highest);
}
