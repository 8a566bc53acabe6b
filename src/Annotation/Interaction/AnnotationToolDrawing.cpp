/*
 * Feeds press, drag and release to the current tool handler and repaints as little of its preview
 * as it can. A press outside the image stores the image area, and toolPoint() then clamps the
 * gesture's points to it until release. Callers check canStartAt() first, because press() uses the
 * handler without testing it. The finished shape goes into the document only on release, when the
 * handler returns one.
 */
#include "Annotation/Interaction/AnnotationToolDrawing.h"

#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Tools/AnnotationInteractionEffects.h"
#include "Annotation/Tools/DragToolHandler.h"
#include "Utilities/RectRules.h"

#include <algorithm>

namespace {

// The point of `area` nearest to `point`.
QPointF nearestPointIn(const QPointF& point, const QRectF& area)
{
    // Normalizing gives left ≤ right and top ≤ bottom, which std::clamp requires. In an area of
    // 100 by 50 at the origin, (130, 20) becomes (100, 20). A point inside or on the border comes
    // back unchanged, which callers use as their inside test.
    const QRectF r = area.normalized();
    return {std::clamp(point.x(), r.left(), r.right()), std::clamp(point.y(), r.top(), r.bottom())};
}

}  // namespace

bool AnnotationToolDrawing::canStartAt(const QPointF& point, const std::optional<QRectF>& imageArea) const
{
    if (!m_context.toolHandler)
        return false;
    // Outside the image (the frame's padding, the surface around a small image) a dragged shape starts at the
    // image's nearest edge rather than being lost; a click-placed one would land somewhere not clicked.
    const bool outside = imageArea && nearestPointIn(point, *imageArea) != point;
    return !outside || m_context.toolHandler->toolType().drawsByDragging();
}

void AnnotationToolDrawing::press(const QPointF& point, const std::optional<QRectF>& imageArea)
{
    // Set only for a press outside, so a gesture that starts inside may run past the image
    // unclamped. An inside press does not clear an older area; forgetGestureArea() or release()
    // must have done so.
    if (imageArea && nearestPointIn(point, *imageArea) != point)
        m_gestureArea = imageArea;
    m_context.toolHandler->mouseDown(toolPoint(point));
    if (m_context.effects)
        m_context.effects->updatePointerCursor(point);
    invalidatePreview(std::nullopt);
}

void AnnotationToolDrawing::drag(const QPointF& point, bool shiftDown)
{
    AnnotationToolHandler* tool = m_context.toolHandler.get();
    if (!tool)
        return;
    // Set before the point is handed over, so the handler has the current modifier when it
    // processes this move.
    setShiftDown(shiftDown);
    std::optional<QRectF> previous;
    // Read before mouseDragged() alters the preview, so the old outline can be repainted along
    // with the new one.
    if (const AnnotationPtr preview = tool->currentPreview())
        previous = insetOrNull(preview->visualBounds(), -previewDirtyPadding, -previewDirtyPadding);
    tool->mouseDragged(toolPoint(point));
    if (m_context.effects)
        m_context.effects->updatePointerCursor(point);
    invalidatePreview(previous);
}

void AnnotationToolDrawing::release(const QPointF& point, bool shiftDown)
{
    if (AnnotationToolHandler* tool = m_context.toolHandler.get()) {
        setShiftDown(shiftDown);
        // The end point is clamped before the area is forgotten; the other way round, a release
        // outside would use the raw position.
        const QPointF end = toolPoint(point);
        m_gestureArea.reset();
        // A null result means the gesture made no shape, and nothing is recorded.
        if (const AnnotationPtr created = tool->mouseUp(end)) {
            m_context.appendAnnotationRecordingUndo(created);
            if (const auto* marker = dynamic_cast<const NumberAnnotation*>(created.get()); marker && m_context.effects)
                m_context.effects->numberAnnotationChanged(marker->number());
        }
    }
    // Runs even when no shape was made, so the last preview is wiped from the canvas.
    m_context.redrawAll();
    m_context.refreshCursor();
    if (m_context.effects)
        m_context.effects->updatePointerCursor(point);
}

QPointF AnnotationToolDrawing::toolPoint(const QPointF& point) const
{
    return m_gestureArea ? nearestPointIn(point, *m_gestureArea) : point;
}

void AnnotationToolDrawing::setShiftDown(bool shiftDown)
{
    // Tools that are not drag handlers ignore shift, and a null handler is harmless here because
    // the cast gives null.
    if (auto* drag = dynamic_cast<DragToolHandler*>(m_context.toolHandler.get()))
        drag->setShiftDown(shiftDown);
}

void AnnotationToolDrawing::invalidatePreview(const std::optional<QRectF>& previousBounds)
{
    AnnotationInteractionEffects* effects = m_context.effects;
    if (!effects)
        return;
    const AnnotationPtr preview = m_context.toolHandler ? m_context.toolHandler->currentPreview() : nullptr;
    // With no preview there are no bounds to go by, so everything is repainted.
    if (!preview) {
        effects->redrawAll();
        return;
    }
    // A freehand stroke only needs its newest segment painted, which keeps long strokes cheap.
    // When no segment is available, the general bounds below are used.
    if (const auto* freehand = dynamic_cast<const FreehandAnnotation*>(preview.get())) {
        if (const std::optional<QRectF> segment = AnnotationGeometry::newestFreehandSegmentRect(*freehand)) {
            effects->redrawRect(*segment);
            return;
        }
    }
    const QRectF bounds = insetOrNull(preview->visualBounds(), -previewDirtyPadding, -previewDirtyPadding);
    effects->redrawRect(previousBounds ? previousBounds->united(bounds) : bounds);
}
