/*
 * Exercises dragging a shape with and without the copy modifier, from the press to the release or
 * a cancel. A press through AnnotationSelecting selects the shape and has to come first;
 * AnnotationShapeDragging then takes the pointer positions and shares one AnnotationCopyDragging
 * with the test, which can so ask whether a copy is under way. All three work on the same editing
 * context, whose document, selection and undo stack hold the results.
 */
#include "Annotation/Interaction/AnnotationCopyDragging.h"
#include "Annotation/Interaction/AnnotationSelecting.h"
#include "Annotation/Interaction/AnnotationShapeDragging.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "support/FakeAnnotationInteractionEffects.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {

struct CopyDragStep
{
    QPointF point;
    bool copyModifier;
};

// The press is at (25, 25), so a drag to x = 40 shifts the shape by 15. A copy needs the modifier
// and a pointer more than 3 away: 28 is still a move, 28.5 starts a copy. The choice is made anew
// during the drag. Pressing the modifier late sends the original back to 0 and puts the copy at 45
// - 25 = 20; letting it go drops the copy and moves the original by the full distance.
TEST(AnnotationCopyDraggingTest, TheModifierAndTheDistanceDecide)
{
    struct Case
    {
        const char* name;
        QList<CopyDragStep> steps;  // drags; the last one is where the release happens
        qsizetype shapes;
        QRectF original;
        std::optional<QRectF> copy;
    };
    const Case cases[] = {
        {"without the modifier: a move", {{{40, 25}, false}}, 1, {15, 0, 50, 50}, std::nullopt},
        {"exactly the distance: still a move", {{{28, 25}, true}}, 1, {3, 0, 50, 50}, std::nullopt},
        {"past the distance: a copy", {{{28.5, 25}, true}, {{40, 25}, true}}, 2, {0, 0, 50, 50}, QRectF(15, 0, 50, 50)},
        {"modifier let go mid-drag: a move again", {{{40, 25}, true}, {{45, 25}, false}}, 1, {20, 0, 50, 50}, std::nullopt},
        {"modifier pressed late: a copy from there", {{{30, 25}, false}, {{45, 25}, true}}, 2, {0, 0, 50, 50},
         QRectF(20, 0, 50, 50)},
        {"back and forth within the distance: no copy", {{{26, 25}, true}, {{24, 25}, true}}, 1, {-1, 0, 50, 50},
         std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FakeAnnotationInteractionEffects effects;
        AnnotationEditingContext context;
        context.effects = &effects;
        const auto shape = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 50, 50), systemRed, 3, true);
        context.document.add({shape});
        // Taken after the shape was added, so that the step for adding it is not counted as part
        // of the drag.
        const qsizetype stepsBefore = context.document.editLog.undoStack().size();
        AnnotationCopyDragging copying(context);
        AnnotationShapeDragging dragging(context, copying);
        // The selecting object is a temporary, so whatever the drag needs from the press has to be
        // kept in the context.
        ASSERT_TRUE(AnnotationSelecting(context).pressOnShape({25, 25}));
        for (const CopyDragStep& step : test.steps)
            dragging.drag(step.point, step.copyModifier);
        dragging.end(test.steps.last().point, test.steps.last().copyModifier);

        ASSERT_EQ(context.document.annotations.size(), test.shapes);
        // When a copy is made, the original is expected back at its starting place, although it
        // may have moved earlier in the drag.
        EXPECT_EQ(shape->rect(), test.original);
        EXPECT_FALSE(copying.isCopying());
        if (test.copy) {
            const auto copy = std::dynamic_pointer_cast<RectangleAnnotation>(context.document.annotations.last());
            EXPECT_EQ(copy->rect(), *test.copy);
            // The selection passes to the copy, so that what follows acts on the new shape.
            EXPECT_EQ(context.document.selectedIDs, QSet<QUuid>{copy->id()});
            EXPECT_EQ(context.document.editLog.undoStack().size(), stepsBefore + 1) << "the copy is one step";
        } else {
            EXPECT_EQ(context.document.selectedIDs, QSet<QUuid>{shape->id()});
        }
    }
}

// Cancelling in mid-drag removes the copy and gives the selection back to the original. The lists
// compare shared pointers, so the very same shape object has to remain, not an equal one.
TEST(AnnotationCopyDraggingTest, CancellingPutsTheOriginalsBack)
{
    AnnotationEditingContext context;
    const auto shape = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 50, 50), systemRed, 3, true);
    context.document.add({shape});
    AnnotationCopyDragging copying(context);
    AnnotationShapeDragging dragging(context, copying);
    AnnotationSelecting(context).pressOnShape({25, 25});
    dragging.drag({60, 25}, true);
    ASSERT_TRUE(copying.isCopying());
    copying.cancel();
    EXPECT_FALSE(copying.isCopying());
    EXPECT_EQ(context.document.annotations, AnnotationList{shape});
    EXPECT_EQ(shape->rect(), QRectF(0, 0, 50, 50));
    EXPECT_EQ(context.document.selectedIDs, QSet<QUuid>{shape->id()});
}

// A copied marker gets a number of its own, which is reported through the effects. The list must
// hold a single entry after the release, so repeated drags must not announce it again.
TEST(AnnotationCopyDraggingTest, CopiedMarkersAnnounceTheHighestNumber)
{
    FakeAnnotationInteractionEffects effects;
    AnnotationEditingContext context;
    context.effects = &effects;
    const auto marker = std::make_shared<NumberAnnotation>(4, QPointF(20, 20), systemRed, 28, true);
    context.document.add({marker});
    AnnotationCopyDragging copying(context);
    AnnotationShapeDragging dragging(context, copying);
    ASSERT_TRUE(AnnotationSelecting(context).pressOnShape({20, 20}));
    dragging.drag({80, 20}, true);
    dragging.end({80, 20}, true);
    ASSERT_EQ(context.document.annotations.size(), 2);
    const auto copy = std::dynamic_pointer_cast<NumberAnnotation>(context.document.annotations.last());
    ASSERT_TRUE(copy);
    // Compared with the copy's own number, so the test does not depend on which number is handed
    // out.
    EXPECT_EQ(effects.markerNumbers, QList<qint64>{copy->number()});
}

}  // namespace
