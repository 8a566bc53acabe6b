/*
 * Decides what a press grabs, how a drag changes shapes, and what to select and repaint. A press
 * yields a selection change and an interaction that carries the starting geometry. Each drag step
 * goes through apply(), which computes from that start and changes the annotations in place; a
 * marquee instead comes back as a new value. On release, selectionAfterEnding() turns a marquee
 * into a selection. Nothing is remembered between calls, so the caller keeps the current
 * interaction. Vertical coordinates grow downwards.
 */
#include "Annotation/Tools/AnnotationInteractionResolver.h"

#include "Annotation/Editing/AnnotationStateCapture.h"
#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Utilities/RectRules.h"

#include <algorithm>
#include <cmath>

namespace AnnotationInteractionResolver {

namespace {

constexpr double kGrabMargin = 8;
constexpr double kMinimumResizedSide = 20;
// Text boxes with a side this small or smaller are not scaled, since their sides serve as
// divisors.
constexpr double kMinimumScalableSide = 0.5;
constexpr double kMinimumFontSize = 10;
constexpr double kMaximumFontSize = 72;

// The four tests split a handle into the edges it drags: a corner passes one horizontal and one
// vertical test, a side passes just one.
bool movesMinX(AnnotationResizeHandle handle)
{
    return handle == AnnotationResizeHandle::topLeft || handle == AnnotationResizeHandle::bottomLeft
        || handle == AnnotationResizeHandle::left;
}
bool movesMaxX(AnnotationResizeHandle handle)
{
    return handle == AnnotationResizeHandle::topRight || handle == AnnotationResizeHandle::bottomRight
        || handle == AnnotationResizeHandle::right;
}
bool movesMinY(AnnotationResizeHandle handle)
{
    return handle == AnnotationResizeHandle::topLeft || handle == AnnotationResizeHandle::topRight
        || handle == AnnotationResizeHandle::top;
}
bool movesMaxY(AnnotationResizeHandle handle)
{
    return handle == AnnotationResizeHandle::bottomLeft || handle == AnnotationResizeHandle::bottomRight
        || handle == AnnotationResizeHandle::bottom;
}

// The initial rect with the handle's edges moved by (dx, dy), never smaller than 20 on either axis: the edge
// opposite the dragged one stays put. A rect too low for a handle that moves neither edge (a side handle) keeps
// its bottom and grows upwards, so a text box resized by a side handle keeps standing where it stood.
QRectF resizedRect(const QRectF& initial, AnnotationResizeHandle handle, double dx, double dy)
{
    double minX = initial.left(), maxX = initial.right(), minY = initial.top(), maxY = initial.bottom();
    if (movesMinX(handle))
        minX += dx;
    if (movesMaxX(handle))
        maxX += dx;
    if (movesMinY(handle))
        minY += dy;
    if (movesMaxY(handle))
        maxY += dy;
    // Dragging the left handle of a rect from 0 to 100 by 90 leaves a width of 10, so the left
    // edge goes back to 80 and the right stays at 100. Dragging past the opposite edge gives a
    // negative width and ends the same way, so the rect never flips.
    if (maxX - minX < kMinimumResizedSide) {
        if (movesMinX(handle))
            minX = maxX - kMinimumResizedSide;
        else
            maxX = minX + kMinimumResizedSide;
    }
    // Only handles on the bottom edge hold the top in place; the others keep the bottom.
    if (maxY - minY < kMinimumResizedSide) {
        if (movesMaxY(handle))
            maxY = minY + kMinimumResizedSide;
        else
            minY = maxY - kMinimumResizedSide;
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY).normalized();
}

void scaleText(TextAnnotation& text, const AnnotationInteraction::ScalingText& scaling, double dx, double dy)
{
    const QRectF& initial = scaling.initialBounds;
    const QRectF dragged = resizedRect(initial, scaling.handle, dx, dy);
    // Guards the divisions below; the text then keeps its present size and position.
    if (initial.width() <= kMinimumScalableSide || initial.height() <= kMinimumScalableSide
        || scaling.initialFontSize <= 0)
        return;
    const double sx = dragged.width() / initial.width();
    const double sy = dragged.height() / initial.height();
    // The axis with the larger relative change sets the scale, and a tie goes to the width. A 100
    // by 40 box dragged by (10, 20) at its bottom right corner gives 1.1 and 1.5, so a font of 16
    // becomes 24.
    const double scale = std::abs(sy - 1) <= std::abs(sx - 1) ? sx : sy;
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    const double fontSize = std::clamp(scaling.initialFontSize * scale, kMinimumFontSize, kMaximumFontSize);
    text.setFontSize(fontSize);
    // A fixed width follows the clamped font size, not the raw scale: with font 60, width 200 and
    // scale 1.5 the font stops at 72 and the width becomes 240, not 300. A text without a width
    // stays without one.
    if (scaling.initialWidth)
        text.setWidth(std::max(*scaling.initialWidth * fontSize / scaling.initialFontSize, kMinimumResizedSide));
    else
        text.setWidth(std::nullopt);
    // The corner opposite the handle stays put; the position is the box's lower-left corner.
    const QSizeF box = AnnotationGeometry::textBounds(text).size();
    // The box was measured after the new font size and width were set, so the position fits the
    // final size. With the right edge at 200 and a new width of 150, a left corner handle puts the
    // text at x = 50.
    switch (scaling.handle) {
    case AnnotationResizeHandle::topLeft:
        text.setPosition({initial.right() - box.width(), initial.bottom()});
        break;
    case AnnotationResizeHandle::bottomLeft:
        text.setPosition({initial.right() - box.width(), initial.top() + box.height()});
        break;
    case AnnotationResizeHandle::bottomRight:
        text.setPosition({initial.left(), initial.top() + box.height()});
        break;
    // The top right corner lands here: left and bottom stay, and the text grows upwards.
    default:
        text.setPosition({initial.left(), initial.bottom()});
        break;
    }
}

}  // namespace

// Used for shapes already selected, and more generous than contains() for those with a rect: the
// whole inside counts, plus a margin of 8. A rect from 10 to 50 is thus grabbed from 2 to 58.
bool grabRegionContains(const Annotation& annotation, const QPointF& point)
{
    if (const auto* fillable = dynamic_cast<const FillableShapeAnnotation*>(&annotation))
        return containsHalfOpen(insetOrNull(fillable->rect(), -kGrabMargin, -kGrabMargin), point);
    if (const std::optional<QRectF> content = annotation.filledContentRect())
        return containsHalfOpen(insetOrNull(*content, -kGrabMargin, -kGrabMargin), point);
    return annotation.contains(point);
}

AnnotationPtr annotationWithID(const QUuid& id, const AnnotationList& annotations)
{
    for (const AnnotationPtr& annotation : annotations) {
        if (annotation->id() == id)
            return annotation;
    }
    // Callers test for null, so a shape that left the list during a drag is simply skipped.
    return nullptr;
}

// Searches from the end of the list, so where visible shapes overlap the later one wins.
AnnotationPtr hitAnnotation(const AnnotationList& annotations, const QPointF& point)
{
    for (auto it = annotations.crbegin(); it != annotations.crend(); ++it) {
        if (!(*it)->isHidden() && (*it)->contains(point))
            return *it;
    }
    return nullptr;
}

// Same order as hitAnnotation(), but limited to selected shapes and using the wider grab region.
AnnotationPtr selectedAnnotation(const AnnotationList& annotations, const QSet<QUuid>& selectedIDs, const QPointF& point)
{
    for (auto it = annotations.crbegin(); it != annotations.crend(); ++it) {
        if (!(*it)->isHidden() && selectedIDs.contains((*it)->id()) && grabRegionContains(**it, point))
            return *it;
    }
    return nullptr;
}

// Null when none or several are selected, when the id is not in the list, and when the shape is
// hidden.
AnnotationPtr singleSelectedAnnotation(const AnnotationList& annotations, const QSet<QUuid>& selectedIDs)
{
    if (selectedIDs.size() != 1)
        return nullptr;
    AnnotationPtr annotation = annotationWithID(*selectedIDs.cbegin(), annotations);
    return annotation && !annotation->isHidden() ? annotation : nullptr;
}

// Handles are tested before the body, so a press where both overlap resizes instead of moving. No
// value means the point touches neither.
std::optional<AnnotationInteraction> interaction(const Annotation& annotation, const QPointF& point)
{
    for (const AnnotationHandle& handle : AnnotationHandles::handles(annotation)) {
        if (!containsHalfOpen(handle.rect, point))
            continue;
        switch (handle.kind.type()) {
        case AnnotationHandleKind::Type::corner:
            if (const auto* text = dynamic_cast<const TextAnnotation*>(&annotation)) {
                // A handle without a base rect yields an empty one, which scaleText() refuses to
                // scale.
                return AnnotationInteraction::ScalingText{annotation.id(), handle.kind.resizeHandle(), point,
                                                          handle.baseRect.value_or(QRectF()), text->fontSize(),
                                                          text->width()};
            }
            // Corners of shapes other than text resize the rect just as edges do.
            [[fallthrough]];
        case AnnotationHandleKind::Type::edge:
            return AnnotationInteraction::ResizingRect{annotation.id(), handle.kind.resizeHandle(), point,
                                                       handle.baseRect.value_or(QRectF())};
        case AnnotationHandleKind::Type::segmentEndpoint:
            if (const auto* segment = dynamic_cast<const SegmentAnnotation*>(&annotation)) {
                return AnnotationInteraction::ResizingArrow{annotation.id(), handle.kind.endpoint(), point,
                                                            segment->startPoint(), segment->endPoint()};
            }
            // Leaves the switch only; the loop goes on to the next handle.
            break;
        }
    }
    if (grabRegionContains(annotation, point))
        return AnnotationInteraction::Moving{point, {{annotation.id(), annotation.geometrySnapshot()}}};
    return std::nullopt;
}

MouseDownOutcome moveToolMouseDown(const QPointF& point, bool shiftDown, const AnnotationList& annotations,
                                   const QSet<QUuid>& selectedIDs)
{
    const AnnotationPtr hit = hitAnnotation(annotations, point);
    // Toggling comes with an empty interaction, so a drag after a Shift press moves no shape.
    if (shiftDown && hit)
        return {SelectionChange::toggle(hit->id()), AnnotationInteraction()};
    // The single selected shape comes before the hit one, so its handles can be grabbed even where
    // another shape lies later in the list.
    if (const AnnotationPtr single = singleSelectedAnnotation(annotations, selectedIDs)) {
        if (std::optional<AnnotationInteraction> started = interaction(*single, point))
            return {SelectionChange::unchanged(), *started};
    }
    // A press on any one of several selected shapes moves them all and keeps the selection.
    if (selectedIDs.size() >= 2 && selectedAnnotation(annotations, selectedIDs, point)) {
        AnnotationList moved;
        // Walking the annotations instead of the id set gives the moved shapes their document
        // order, which a QSet does not have.
        for (const AnnotationPtr& annotation : annotations) {
            if (selectedIDs.contains(annotation->id()))
                moved.append(annotation);
        }
        return {SelectionChange::unchanged(),
                AnnotationInteraction::Moving{point, AnnotationTransform::moveSnapshots(moved)}};
    }
    if (hit) {
        return {SelectionChange::replace({hit->id()}),
                AnnotationInteraction::Moving{point, {{hit->id(), hit->geometrySnapshot()}}}};
    }
    // Without Shift the selection is emptied at the press already; with it, the marquee adds to
    // the selection it remembers.
    return {shiftDown ? SelectionChange::unchanged() : SelectionChange::replace({}),
            AnnotationInteraction::Marquee{point, point, shiftDown, selectedIDs}};
}

AnnotationInteraction apply(const AnnotationInteraction& interaction, const QPointF& point,
                            const AnnotationList& annotations)
{
    if (const auto* moving = interaction.as<AnnotationInteraction::Moving>()) {
        // The offset is measured from the press, not from the previous step: pressed at x = 10,
        // then dragged to 15 and 30, a shape gets offsets of 5 and 20 from its snapshot and ends
        // 20 away, not 25.
        const QPointF delta = point - moving->initialPoint;
        for (const AnnotationMoveSnapshot& snapshot : moving->snapshots) {
            if (const AnnotationPtr annotation = annotationWithID(snapshot.id, annotations))
                annotation->applyGeometry(snapshot.snapshot, delta);
        }
    } else if (const auto* resizing = interaction.as<AnnotationInteraction::ResizingRect>()) {
        if (const AnnotationPtr annotation = annotationWithID(resizing->id, annotations)) {
            const QPointF delta = point - resizing->initialPoint;
            annotation->applyResizedRect(resizedRect(resizing->initialRect, resizing->handle, delta.x(), delta.y()));
        }
    } else if (const auto* scaling = interaction.as<AnnotationInteraction::ScalingText>()) {
        const AnnotationPtr annotation = annotationWithID(scaling->id, annotations);
        // The cast yields null both for an id that is no longer listed and for a shape of another
        // type, so neither is touched.
        if (auto* text = dynamic_cast<TextAnnotation*>(annotation.get())) {
            const QPointF delta = point - scaling->initialPoint;
            scaleText(*text, *scaling, delta.x(), delta.y());
        }
    } else if (const auto* arrow = interaction.as<AnnotationInteraction::ResizingArrow>()) {
        const AnnotationPtr annotation = annotationWithID(arrow->id, annotations);
        if (auto* segment = dynamic_cast<SegmentAnnotation*>(annotation.get())) {
            const QPointF delta = point - arrow->initialPoint;
            const bool movesStart = arrow->endpoint == AnnotationEndpoint::start;
            // Both ends are written at each step, which holds the end not being dragged at its
            // starting place.
            segment->setStartPoint(movesStart ? arrow->start + delta : arrow->start);
            segment->setEndPoint(movesStart ? arrow->end : arrow->end + delta);
        }
    } else if (const auto* marquee = interaction.as<AnnotationInteraction::Marquee>()) {
        // Only a marquee changes the interaction itself, so the caller must store the returned
        // value for the release to see the last point.
        AnnotationInteraction::Marquee moved = *marquee;
        moved.currentPoint = point;
        return moved;
    }
    return interaction;
}

std::optional<QSet<QUuid>> selectionAfterEnding(const AnnotationInteraction& interaction,
                                                const AnnotationList& annotations)
{
    const auto* marquee = interaction.as<AnnotationInteraction::Marquee>();
    // No value means the selection is to be left alone, whereas an empty set means nothing is to
    // be selected.
    if (!marquee)
        return std::nullopt;
    const QRectF area = AnnotationGeometry::polylineBounds({marquee->startPoint, marquee->currentPoint});
    // Both sides must be at most 1 for this to count as a click; an area of 40 by 1 still selects.
    // A plain click clears the selection, an additive one restores the original.
    if (area.width() <= 1 && area.height() <= 1)
        return marquee->additive ? marquee->originalSelection : QSet<QUuid>();
    QSet<QUuid> selection = marquee->additive ? marquee->originalSelection : QSet<QUuid>();
    for (const AnnotationPtr& annotation : annotations) {
        // Overlapping the area is enough; a shape need not lie wholly inside it.
        if (!annotation->isHidden() && annotation->selectionBounds().intersects(area))
            selection.insert(annotation->id());
    }
    return selection;
}

// Uses the shapes as they are now, so repainting a move takes one call before apply() and one
// after, to cover both the old and the new place.
std::optional<QRectF> dirtyBounds(const AnnotationInteraction& interaction, const AnnotationList& annotations,
                                double padding)
{
    std::optional<QRectF> bounds;
    for (const QUuid& id : interaction.mutatedIDs()) {
        if (const AnnotationPtr annotation = annotationWithID(id, annotations)) {
            const QRectF grown = insetOrNull(annotation->visualBounds(), -padding, -padding);
            bounds = bounds ? bounds->united(grown) : grown;
        }
    }
    // Still without a value for a marquee, for no interaction, and when none of the ids is in the
    // list.
    return bounds;
}

}  // namespace AnnotationInteractionResolver
