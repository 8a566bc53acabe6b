/*
 * Drives the interaction resolver and the cursor policy through plain function calls, with shapes
 * built in memory and no window. A press is resolved into a selection change and an interaction,
 * apply() then carries the interaction out on the shapes in the list, and selectionAfterEnding()
 * and dirtyBounds() read results from it. Interactions refer to shapes by id, so the list passed
 * along must hold the shape meant. The cursor tests put the same kind of points to the hover
 * functions, so that the pointer shown agrees with what a press there would do.
 */
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/HighlighterAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Tools/AnnotationCursorPolicy.h"
#include "Annotation/Tools/AnnotationInteractionResolver.h"
#include "Utilities/RectRules.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {

using namespace AnnotationInteractionResolver;
using Kind = AnnotationCursorKind::Type;
using Handle = AnnotationResizeHandle;


// Unfilled unless asked otherwise, which matters for hits: tests that press inside an unselected
// shape pass true, while an unfilled one is grabbed near its outline.
std::shared_ptr<RectangleAnnotation> rectangle(const QRectF& rect, bool filled = false)
{
    return std::make_shared<RectangleAnnotation>(rect, systemRed, 2, filled);
}

TEST(AnnotationInteractionResolverTest, HitTestingTakesTheTopVisibleShape)
{
    const auto bottom = rectangle({0, 0, 100, 100}, true);
    const auto top = rectangle({50, 50, 100, 100}, true);
    const auto hidden = rectangle({40, 40, 40, 40}, true);
    hidden->setHidden(true);
    // Lists run from back to front, so the last entry is the topmost. The hidden shape is put last
    // and covers (60, 60), so a hit test that ignored visibility would return it instead of top.
    const AnnotationList list{bottom, top, hidden};
    EXPECT_EQ(hitAnnotation(list, {60, 60}), top);
    EXPECT_EQ(hitAnnotation(list, {10, 10}), bottom);
    EXPECT_EQ(hitAnnotation(list, {500, 500}), nullptr);
    // The id matches a shape in the list, yet a hidden shape does not count as the single
    // selection, so it offers no handles or grab region.
    EXPECT_EQ(singleSelectedAnnotation(list, {hidden->id()}), nullptr);
}

TEST(AnnotationInteractionResolverTest, MoveToolPressOutcomes)
{
    const auto a = rectangle({0, 0, 100, 100});
    // Filled, so that a press at its centre (250, 50) hits it even while it is not selected.
    const auto b = rectangle({200, 0, 100, 100}, true);
    const auto above = rectangle({40, 40, 20, 20}, true);  // lies over a's interior
    const AnnotationList list{a, b, above};

    // Shift-click toggles and never drags, even on the selected shape.
    MouseDownOutcome outcome = moveToolMouseDown({250, 50}, true, list, {b->id()});
    EXPECT_EQ(outcome.selectionChange, SelectionChange::toggle(b->id()));
    EXPECT_TRUE(outcome.interaction.isNone());

    // The single selection's grab region (its whole interior + 8) wins over the shape above it.
    outcome = moveToolMouseDown({50, 50}, false, list, {a->id()});
    // The point (50, 50) lies inside both a and the shape above it. An unchanged selection shows
    // that the press went to a, although plain hit testing would prefer the upper shape.
    EXPECT_EQ(outcome.selectionChange, SelectionChange::unchanged());
    ASSERT_TRUE(outcome.interaction.as<AnnotationInteraction::Moving>());
    EXPECT_EQ(outcome.interaction.mutatedIDs(), QList<QUuid>{a->id()});

    // A corner handle resizes.
    outcome = moveToolMouseDown({100, 0}, false, list, {a->id()});
    const auto* resizing = outcome.interaction.as<AnnotationInteraction::ResizingRect>();
    ASSERT_TRUE(resizing);
    EXPECT_EQ(resizing->handle, Handle::topRight);

    // Two selected move together, even where an unselected shape lies above.
    outcome = moveToolMouseDown({50, 50}, false, list, {a->id(), b->id()});
    // Compared as lists, so the order counts: a before b, as they stand in the annotation list.
    EXPECT_EQ(outcome.interaction.mutatedIDs(), (QList<QUuid>{a->id(), b->id()}));

    // Unselected shape: selects it alone and moves it.
    outcome = moveToolMouseDown({250, 50}, false, list, {a->id()});
    EXPECT_EQ(outcome.selectionChange, SelectionChange::replace({b->id()}));

    // Empty canvas: a marquee, additive with Shift.
    outcome = moveToolMouseDown({500, 500}, false, list, {a->id()});
    // Replacing with an empty set clears the selection as soon as the button goes down, before the
    // marquee has any size. With Shift the old selection has to survive the press, since the
    // marquee adds to it.
    EXPECT_EQ(outcome.selectionChange, SelectionChange::replace({}));
    ASSERT_TRUE(outcome.interaction.as<AnnotationInteraction::Marquee>());
    outcome = moveToolMouseDown({500, 500}, true, list, {a->id()});
    EXPECT_EQ(outcome.selectionChange, SelectionChange::unchanged());
    EXPECT_TRUE(outcome.interaction.as<AnnotationInteraction::Marquee>()->additive);
}

// The starting rectangle spans 100 to 200 on both axes. An edge dragged past its opposite stops 20
// short of it instead of flipping the shape: the left handle moved by 150 would reach x = 250, but
// is held at 200 - 20 = 180, which leaves a width of 20. A side handle ignores movement along its
// own edge, so the 7 in the last case has no effect.
TEST(AnnotationInteractionResolverTest, ResizingKeepsTheOppositeEdgeAndTwentyPoints)
{
    struct Case
    {
        const char* name;
        Handle handle;
        QPointF drag;  // from the handle's point
        QRectF expected;
    };
    const Case cases[] = {
        {"top-left outwards", Handle::topLeft, {-10, -10}, {90, 90, 110, 110}},
        {"bottom-right inwards", Handle::bottomRight, {-20, -30}, {100, 100, 80, 70}},
        {"left past the right edge", Handle::left, {150, 0}, {180, 100, 20, 100}},
        {"bottom past the top edge", Handle::bottom, {0, -500}, {100, 100, 100, 20}},
        {"right past the left edge", Handle::right, {-500, 0}, {100, 100, 20, 100}},
        {"top edge only", Handle::top, {7, -20}, {100, 80, 100, 120}},
    };
    for (const Case& test : cases) {
        // A new shape for each case, because apply() changes the rectangle in place.
        const auto shape = rectangle({100, 100, 100, 100});
        // The handle's own point serves both as the press position and as the base of the drag, so
        // the distance moved is exactly test.drag.
        const QPointF start = pointOf(test.handle, shape->rect());
        // The interaction carries the rectangle as it was at the press, which gives the resize a
        // fixed base while the shape itself changes.
        const AnnotationInteraction interaction =
            AnnotationInteraction::ResizingRect{shape->id(), test.handle, start, shape->rect()};
        apply(interaction, start + test.drag, {shape});
        EXPECT_EQ(shape->rect(), test.expected) << test.name;
    }
}

// The size of a text follows from its font, so dragging a corner changes the font size and the
// bounds are measured again afterwards.
TEST(AnnotationInteractionResolverTest, TextCornerScalingClampsTheFontAndAnchorsTheOppositeCorner)
{
    const auto text = std::make_shared<TextAnnotation>("Hello", QPointF(100, 100), 20, systemRed, std::nullopt);
    // Measured instead of written down, because text metrics depend on the fonts of the machine.
    // The drags below are expressed relative to these bounds for the same reason.
    const QRectF initial = AnnotationGeometry::textBounds(*text);
    const std::optional<AnnotationInteraction> started = interaction(*text, initial.topLeft());
    ASSERT_TRUE(started);
    const auto* scaling = started->as<AnnotationInteraction::ScalingText>();
    ASSERT_TRUE(scaling);
    EXPECT_EQ(scaling->handle, Handle::topLeft);

    // Growing by the width: the font follows; the bottom-right corner stays.
    apply(*started, QPointF(initial.left() - initial.width(), initial.top()), {text});
    // Moving the left corner out by one full width doubles the box, so the font goes from 20 to
    // 40. The pointer moved only sideways, which shows that the horizontal distance alone is
    // enough to scale. The tolerance leaves room for rounding.
    EXPECT_NEAR(text->fontSize(), 40, 0.01);
    const QRectF grown = AnnotationGeometry::textBounds(*text);
    EXPECT_DOUBLE_EQ(grown.right(), initial.right());
    EXPECT_DOUBLE_EQ(grown.bottom(), initial.bottom());

    // Far outwards: never above 72; far inwards: never below 10.
    apply(*started, QPointF(initial.left() - 5000, initial.top()), {text});
    EXPECT_DOUBLE_EQ(text->fontSize(), 72);
    // The pointer is now beyond the anchored corner on both axes, where a plain ratio would turn
    // negative; the lower limit must hold there too.
    apply(*started, QPointF(initial.right() + 5000, initial.bottom() + 5000), {text});
    EXPECT_DOUBLE_EQ(text->fontSize(), 10);
}

TEST(AnnotationInteractionResolverTest, ArrowEndpointDragMovesOnlyThatEnd)
{
    const auto arrow = std::make_shared<ArrowAnnotation>(QPointF(0, 0), QPointF(100, 0), systemRed, 3);
    // The press is exactly on the end point, which selects that end for the drag.
    const std::optional<AnnotationInteraction> started = interaction(*arrow, {100, 0});
    ASSERT_TRUE(started && started->as<AnnotationInteraction::ResizingArrow>());
    // Two steps of one drag, both applied to the same started interaction. The end must land on
    // the last pointer position, (130, 50); adding up the offsets from the press, (20, 40) and
    // (30, 50), would put it at (150, 90).
    apply(*started, {120, 40}, {arrow});
    apply(*started, {130, 50}, {arrow});
    EXPECT_EQ(arrow->startPoint(), QPointF(0, 0));
    EXPECT_EQ(arrow->endPoint(), QPointF(130, 50));
}

TEST(AnnotationInteractionResolverTest, MarqueeSelection)
{
    const auto a = rectangle({0, 0, 10, 10});
    const auto b = rectangle({100, 100, 10, 10});
    const auto hidden = rectangle({5, 5, 10, 10});
    hidden->setHidden(true);
    const AnnotationList list{a, b, hidden};
    // Builds a finished marquee from its two corners and returns the selection it leaves. The last
    // argument is the selection held before the marquee began, which counts when additive is set.
    const auto ending = [&](QPointF from, QPointF to, bool additive, QSet<QUuid> original) {
        return selectionAfterEnding(AnnotationInteraction::Marquee{from, to, additive, original}, list);
    };
    EXPECT_EQ(ending({-5, -5}, {5, 5}, false, {}), QSet<QUuid>{a->id()});  // intersecting is enough
    EXPECT_EQ(ending({-5, -5}, {5, 5}, true, {b->id()}), (QSet<QUuid>{a->id(), b->id()}));
    // A marquee of 0.5 by 1 is too small to be a drag. Without Shift such a click clears the
    // selection; with Shift, in the next line, it leaves the original one alone.
    EXPECT_EQ(ending({50, 50}, {50.5, 51}, false, {b->id()}), QSet<QUuid>());  // a click
    EXPECT_EQ(ending({50, 50}, {50.5, 51}, true, {b->id()}), QSet<QUuid>{b->id()});
    // An interaction other than a marquee yields no value at all, which differs from an empty set:
    // the empty set means that the selection is to be cleared.
    EXPECT_FALSE(selectionAfterEnding(AnnotationInteraction(), list));
}

TEST(AnnotationInteractionResolverTest, DirtyBoundsCoverTheMovedShapesPadded)
{
    const auto shape = rectangle({0, 0, 10, 10});
    // A move holds the press point and, for each moved shape, its id with a snapshot of its
    // geometry.
    const AnnotationInteraction moving = AnnotationInteraction::Moving{{0, 0}, {{shape->id(), shape->geometrySnapshot()}}};
    const std::optional<QRectF> bounds = dirtyBounds(moving, {shape}, 6);
    ASSERT_TRUE(bounds);
    // A negative inset enlarges, here by the padding of 6 on each side. The base is the visual
    // bounds, not the bare rectangle, so that what is drawn outside the rectangle is repainted as
    // well.
    EXPECT_EQ(*bounds, insetOrNull(shape->visualBounds(), -6, -6));
    // The moved id is not in the empty list, so there is nothing to repaint and no value comes
    // back.
    EXPECT_FALSE(dirtyBounds(moving, {}, 6));
}

TEST(AnnotationCursorPolicyTest, HoverAndIdleCursors)
{
    const auto shape = rectangle({0, 0, 100, 100});
    AnnotationCursorPolicy::CanvasState state;
    state.annotations = {shape};

    state.toolType = AnnotationToolType::rectangle;
    EXPECT_EQ(AnnotationCursorPolicy::baseHoverCursor({500, 500}, state), Kind::crosshair);
    // On the left outline of an unselected shape the open hand wins over the crosshair, since a
    // press there grabs the shape even with a drawing tool.
    EXPECT_EQ(AnnotationCursorPolicy::baseHoverCursor({0, 50}, state), Kind::openHand);
    state.toolType = AnnotationToolType::text;
    EXPECT_EQ(AnnotationCursorPolicy::baseHoverCursor({500, 500}, state), Kind::iBeam);
    state.toolType = AnnotationToolType::highlighter;
    EXPECT_EQ(AnnotationCursorPolicy::baseHoverCursor({500, 500}, state), Kind::highlighter);

    // Selected: each handle shows its own resize pointer, the body the open hand.
    state.toolType = AnnotationToolType::move;
    state.selectedIDs = {shape->id()};
    // The points are the corners and edge midpoints of the 100 by 100 shape, then its centre, then
    // empty canvas. The centre gives the open hand although the shape is unfilled, because being
    // selected makes its whole interior grabbable.
    const struct
    {
        QPointF point;
        AnnotationCursorKind expected;
    } cases[] = {
        {{0, 0}, AnnotationCursorKind::resize(Handle::topLeft)},
        {{100, 0}, AnnotationCursorKind::resize(Handle::topRight)},
        {{0, 100}, AnnotationCursorKind::resize(Handle::bottomLeft)},
        {{100, 100}, AnnotationCursorKind::resize(Handle::bottomRight)},
        {{0, 50}, AnnotationCursorKind::resize(Handle::left)},
        {{100, 50}, AnnotationCursorKind::resize(Handle::right)},
        {{50, 0}, AnnotationCursorKind::resize(Handle::top)},
        {{50, 100}, AnnotationCursorKind::resize(Handle::bottom)},
        {{50, 50}, Kind::openHand},
        {{500, 500}, Kind::arrow},
    };
    for (const auto& test : cases)
        EXPECT_EQ(AnnotationCursorPolicy::baseHoverCursor(test.point, state), test.expected);

    // Option turns the grabbing hands into the copy pointer.
    state.optionDown = true;
    EXPECT_EQ(AnnotationCursorPolicy::applyingOption(AnnotationCursorPolicy::baseHoverCursor({50, 50}, state), true),
              Kind::dragCopy);
}

TEST(AnnotationCursorPolicyTest, UnfilledShapesAreGrabbedNearTheirOutline)
{
    const QList<AnnotationCursorPolicy::CursorRect> bands = AnnotationCursorPolicy::strokeMoveCursorRects({0, 0, 100, 100}, 2);
    ASSERT_EQ(bands.size(), 4);
    // The band along the top edge reaches 9 to either side of it and 9 past both ends: 100 + 18 =
    // 118 wide and 18 high. Four such bands leave the middle of the shape free for drawing.
    EXPECT_EQ(bands[0].rect, QRectF(-9, -9, 118, 18));
    const QList<AnnotationCursorPolicy::CursorRect> single = AnnotationCursorPolicy::strokeMoveCursorRects({0, 0, 10, 10}, 2);
    // In a 10 by 10 shape, bands reaching 9 inwards from opposite edges would overlap and leave no
    // free middle, so one rectangle of 10 + 18 = 28 a side replaces them.
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0].rect, QRectF(-9, -9, 28, 28));
}

}  // namespace
