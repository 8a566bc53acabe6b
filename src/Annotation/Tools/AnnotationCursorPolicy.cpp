/*
 * Chooses the pointer for the annotation canvas from its state. For a point, baseHoverCursor lets
 * a running interaction win, then the interaction available on the single selected annotation,
 * then an annotation under the point, and falls back to the idle cursor of the tool. cursor maps a
 * given interaction to a pointer, and shares the resize rules with the other two through
 * resizeCursor. strokeMoveCursorRects stands apart: it computes the areas along a rectangle's
 * outline that show the open hand.
 */
#include "Annotation/Tools/AnnotationCursorPolicy.h"

#include "Annotation/Tools/AnnotationInteractionResolver.h"
#include "Utilities/RectRules.h"

namespace AnnotationCursorPolicy {

namespace {

using Kind = AnnotationCursorKind::Type;

// The resize pointer of an interaction that resizes, else none.
std::optional<AnnotationCursorKind> resizeCursor(const AnnotationInteraction& interaction)
{
    if (const auto* resizing = interaction.as<AnnotationInteraction::ResizingRect>())
        return AnnotationCursorKind::resize(resizing->handle);
    if (const auto* scaling = interaction.as<AnnotationInteraction::ScalingText>())
        return AnnotationCursorKind::resize(scaling->handle);
    // An arrow's end carries no handle of its own, so one is derived from the two positions, with
    // the dragged end passed first and the opposite end second.
    if (const auto* arrow = interaction.as<AnnotationInteraction::ResizingArrow>()) {
        const bool start = arrow->endpoint == AnnotationEndpoint::start;
        return AnnotationCursorKind::resize(
            AnnotationHandles::resizeHandle(start ? arrow->start : arrow->end, start ? arrow->end : arrow->start));
    }
    return std::nullopt;
}

}  // namespace

// Only the two hands turn into dragCopy; a resize pointer or a crosshair stays as it is while
// Option is down.
AnnotationCursorKind applyingOption(AnnotationCursorKind kind, bool optionDown)
{
    if (optionDown && (kind.type() == Kind::openHand || kind.type() == Kind::closedHand))
        return Kind::dragCopy;
    return kind;
}

AnnotationCursorKind baseIdleCursor(const CanvasState& state)
{
    if (!state.toolType)
        return state.selectedIDs.isEmpty() ? Kind::crosshair : Kind::arrow;
    if (*state.toolType == AnnotationToolType::move) {
        if (state.interaction.as<AnnotationInteraction::Moving>())
            return Kind::closedHand;
        // The arrow covers both no interaction and those that neither move nor resize, such as a
        // marquee.
        return resizeCursor(state.interaction).value_or(Kind::arrow);
    }
    // Has to stay ahead of the text and highlighter tests, since a selection shows the arrow
    // whichever of these tools is active.
    if (!state.selectedIDs.isEmpty())
        return Kind::arrow;
    if (*state.toolType == AnnotationToolType::text)
        return Kind::iBeam;
    if (*state.toolType == AnnotationToolType::highlighter)
        return Kind::highlighter;
    return Kind::crosshair;
}

// Moving gives the open hand here but the closed one in baseIdleCursor: baseHoverCursor passes in
// an interaction that could start at the point, not the one already running in the state.
AnnotationCursorKind cursor(const AnnotationInteraction& interaction, const CanvasState& state)
{
    if (interaction.as<AnnotationInteraction::Moving>())
        return Kind::openHand;
    if (const std::optional<AnnotationCursorKind> resize = resizeCursor(interaction))
        return *resize;
    if (interaction.as<AnnotationInteraction::Marquee>())
        return Kind::arrow;
    return applyingOption(baseIdleCursor(state), state.optionDown);
}

AnnotationCursorKind baseHoverCursor(const QPointF& point, const CanvasState& state)
{
    using namespace AnnotationInteractionResolver;
    // While an interaction runs the point is ignored, so the pointer does not change as it passes
    // over other annotations.
    if (!state.interaction.isNone()) {
        if (state.interaction.as<AnnotationInteraction::Moving>())
            return Kind::closedHand;
        return resizeCursor(state.interaction).value_or(Kind::arrow);
    }
    // Asked before the general hit test, which knows only the open hand and would hide a resize
    // pointer wherever an annotation lies under the handle.
    if (const AnnotationPtr single = singleSelectedAnnotation(state.annotations, state.selectedIDs)) {
        if (const std::optional<AnnotationInteraction> started = interaction(*single, point))
            return cursor(*started, state);
    }
    const bool moveTool = state.toolType && *state.toolType == AnnotationToolType::move;
    if (moveTool && state.selectedIDs.size() >= 2 && selectedAnnotation(state.annotations, state.selectedIDs, point))
        return Kind::openHand;
    if (hitAnnotation(state.annotations, point))
        return Kind::openHand;
    if (state.toolType && *state.toolType == AnnotationToolType::highlighter)
        return Kind::highlighter;
    return applyingOption(baseIdleCursor(state), state.optionDown);
}

QList<CursorRect> strokeMoveCursorRects(const QRectF& rect, double lineWidth)
{
    // Reach on each side of the edge: a lineWidth of 4 gives 10, so the strips below are 20 thick
    // and centred on the edge.
    const double band = lineWidth / 2 + 8;
    const QRectF outer = insetOrNull(rect, -band, -band);
    const QRectF inner = insetOrNull(rect, band, band);
    // Small rects have no hollow middle left, so one area covers them: with a band of 10, a width
    // of 20 leaves an inner width of 0.
    if (inner.isNull() || inner.width() <= 0 || inner.height() <= 0)
        return {{outer, Kind::openHand}};
    const double thickness = 2 * band;
    // Top, bottom, left and right strips. They overlap at the corners, which does not matter as
    // they share one cursor. For a rect from 0 to 100 with a band of 10, the middle from 10 to 90
    // stays uncovered.
    return {{QRectF(outer.left(), outer.top(), outer.width(), thickness), Kind::openHand},
            {QRectF(outer.left(), outer.bottom() - thickness, outer.width(), thickness), Kind::openHand},
            {QRectF(outer.left(), outer.top(), thickness, outer.height()), Kind::openHand},
            {QRectF(outer.right() - thickness, outer.top(), thickness, outer.height()), Kind::openHand}};
}

}  // namespace AnnotationCursorPolicy
