/*
 * Runs whole mouse gestures on a single 50 by 50 rectangle and checks its geometry, the selection,
 * the undo stack and the repainted area afterwards. The press goes through AnnotationSelecting,
 * the drags and the release through AnnotationShapeDragging. Both work on the same editing
 * context, so the press must come first and leave its interaction there for the drag to continue.
 * The effects are a recording fake, declared before the context that keeps a pointer to it.
 */
#include "Annotation/Editing/AnnotationHandles.h"
#include "Annotation/Interaction/AnnotationCopyDragging.h"
#include "Annotation/Interaction/AnnotationSelecting.h"
#include "Annotation/Interaction/AnnotationShapeDragging.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Utilities/RectRules.h"
#include "support/FakeAnnotationInteractionEffects.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {

QPointF bottomRightHandle(const Annotation& shape)
{
    for (const AnnotationHandle& handle : AnnotationHandles::handles(shape, shape.selectionBounds())) {
        if (handle.kind == AnnotationHandleKind::corner(AnnotationResizeHandle::bottomRight))
            return handle.rect.center();
    }
    // Without such a handle the caller gets (0, 0), which is also a real corner of the test
    // rectangle, so there is no separate sign of failure.
    return {};
}

// A press (as the select verb makes it), drags through `path`, and the release at its end.
TEST(AnnotationShapeDraggingTest, ADragMovesResizesOrSelectsAndRecordsOneStep)
{
    struct Case
    {
        const char* name;
        bool moveTool;
        bool pressOnHandle;
        QPointF press;
        QList<QPointF> path;
        QRectF rectAfter;
        bool selectedAfter;
        int steps;
    };
    // A move shifts the rect by the release point minus the press point: (45, 35) less (25, 25)
    // gives (20, 10). A path that ends where it began has no net shift and must leave no undo
    // step. The marquee from (-10, -10) to (60, 60) encloses the shape and selects it; the one
    // from (80, 80) never reaches it.
    const Case cases[] = {
        {"move", false, false, {25, 25}, {{30, 30}, {45, 35}}, {20, 10, 50, 50}, true, 1},
        {"move back to the start", false, false, {25, 25}, {{40, 40}, {25, 25}}, {0, 0, 50, 50}, true, 0},
        {"resize from the corner", false, true, {}, {{70, 70}}, {}, true, 1},
        {"marquee around the shape", true, false, {-10, -10}, {{30, 30}, {60, 60}}, {0, 0, 50, 50}, true, 0},
        {"marquee beside the shape", true, false, {80, 80}, {{90, 90}, {120, 120}}, {0, 0, 50, 50}, false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FakeAnnotationInteractionEffects effects;
        AnnotationEditingContext context;
        context.effects = &effects;
        const auto shape = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 50, 50), systemRed, 3, true);
        context.document.add({shape});
        // Counted after the shape is added, so only steps from the gesture itself enter the
        // comparison.
        const qsizetype stepsBefore = context.document.editLog.undoStack().size();
        AnnotationSelecting selecting(context);
        AnnotationCopyDragging copying(context);
        AnnotationShapeDragging dragging(context, copying);

        QPointF press = test.press;
        if (test.pressOnHandle) {
            context.document.selectedIDs = {shape->id()};
            press = bottomRightHandle(*shape);
        }
        if (test.moveTool)
            selecting.pressWithMoveTool(press, false);
        else
            ASSERT_TRUE(selecting.pressOnShape(press));
        for (const QPointF& point : test.path)
            dragging.drag(point, false);
        dragging.end(test.path.last(), false);

        // The resize row leaves rectAfter empty, because the final size depends on where the
        // handle's centre lies; the fixed corner and the growth are checked instead.
        if (test.pressOnHandle) {
            EXPECT_EQ(shape->rect().topLeft(), QPointF(0, 0)) << "the opposite corner stays";
            EXPECT_GT(shape->rect().width(), 50);
        } else {
            EXPECT_EQ(shape->rect(), test.rectAfter);
        }
        EXPECT_EQ(context.document.selectedIDs.contains(shape->id()), test.selectedAfter);
        EXPECT_EQ(context.document.editLog.undoStack().size(), stepsBefore + test.steps);
        EXPECT_TRUE(context.interaction().isNone());
        EXPECT_TRUE(context.document.geometryBaseline.isEmpty());
    }
}

TEST(AnnotationShapeDraggingTest, AStepRepaintsTheAreaBeforeAndAfter)
{
    FakeAnnotationInteractionEffects effects;
    AnnotationEditingContext context;
    context.effects = &effects;
    const auto shape = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 50, 50), systemRed, 3, true);
    context.document.add({shape});
    // The temporary ends with this statement, so the drag below relies only on what the press left
    // in the context.
    AnnotationSelecting(context).pressOnShape({25, 25});
    AnnotationCopyDragging copying(context);
    AnnotationShapeDragging dragging(context, copying);
    const QRectF before = shape->visualBounds();
    const int fullRedraws = effects.fullRedraws;
    dragging.drag({125, 25}, false);
    EXPECT_EQ(effects.fullRedraws, fullRedraws);
    const double padding = AnnotationShapeDragging::dirtyPadding;
    // The list is never cleared, so equality also proves that neither adding nor pressing asked
    // for a partial redraw.
    EXPECT_EQ(effects.redrawnRects, QList<QRectF>{insetOrNull(before, -padding, -padding)
                                                      .united(insetOrNull(shape->visualBounds(), -padding, -padding))});
}

}  // namespace
