/*
 * Checks how a press, drag and release become a shape in the document: where a gesture may begin,
 * how its points are held to the image, and what is recorded afterwards. The context carries the
 * tool, the document and the effects, and a drawing object is built on top of it. The image area
 * is handed over at the press; drag and release take only the point and a flag.
 */
#include "Annotation/Interaction/AnnotationToolDrawing.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Tools/NumberToolHandler.h"
#include "Annotation/Tools/RectangleToolHandler.h"
#include "Annotation/Tools/TextToolHandler.h"
#include "support/FakeAnnotationInteractionEffects.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QRectF drawingImage(0, 0, 400, 300);

TEST(AnnotationToolDrawingTest, WhereAGestureMayStart)
{
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<AnnotationToolHandler>()> tool;
        QPointF point;
        std::optional<QRectF> area;
        bool starts;
    };
    // The table holds factories rather than handlers, so each case gets a fresh tool with no state
    // from an earlier one.
    const auto rectangle = [] { return std::make_shared<RectangleToolHandler>(); };
    const auto number = [] { return std::make_shared<NumberToolHandler>(); };
    const auto text = [] { return std::make_shared<TextToolHandler>(); };
    // The return type is spelled out because a bare nullptr would not give a shared pointer.
    const auto none = [] { return std::shared_ptr<AnnotationToolHandler>(); };
    // Dragged shapes may start in the margin, since the drag can still reach the image. Tools that
    // place something with a click must hit the image, its far edge at (400, 300) included.
    // Without an image area there is nothing to be outside of.
    const Case cases[] = {
        {"dragged shape inside", rectangle, {10, 10}, drawingImage, true},
        {"dragged shape outside", rectangle, {-10, 10}, drawingImage, true},
        {"marker inside", number, {10, 10}, drawingImage, true},
        {"marker outside", number, {-10, 10}, drawingImage, false},
        {"text outside", text, {410, 10}, drawingImage, false},
        {"text on the image's far edge", text, {400, 300}, drawingImage, true},
        {"marker with no image area", number, {-10, -10}, std::nullopt, true},
        {"no tool", none, {10, 10}, drawingImage, false},
    };
    for (const Case& test : cases) {
        AnnotationEditingContext context;
        context.toolHandler = test.tool();
        EXPECT_EQ(AnnotationToolDrawing(context).canStartAt(test.point, test.area), test.starts) << test.name;
    }
}

TEST(AnnotationToolDrawingTest, AGestureFromOutsideIsKeptToTheImage)
{
    struct Case
    {
        const char* name;
        QPointF from;
        QPointF to;
        std::optional<QRectF> drawn;  // none: nothing made
    };
    // A start in the margin is moved onto the image: (-20, 250) becomes (0, 250), and with the end
    // at (100, 180) that gives (0, 180, 100, 70). A start inside leaves the end free to pass the
    // edge. Along the margin both ends land on x = 0, so the width is 0 and no shape is made.
    const Case cases[] = {
        {"inside", {10, 10}, {60, 40}, QRectF(10, 10, 50, 30)},
        {"from the left margin", {-20, 250}, {100, 180}, QRectF(0, 180, 100, 70)},
        {"from inside, out past the corner: not kept", {300, 200}, {500, 400}, QRectF(300, 200, 200, 200)},
        {"along the margin only", {-30, 100}, {-10, 104}, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FakeAnnotationInteractionEffects effects;
        AnnotationEditingContext context;
        context.effects = &effects;
        context.toolHandler = std::make_shared<RectangleToolHandler>();
        AnnotationToolDrawing drawing(context);
        ASSERT_TRUE(drawing.canStartAt(test.from, drawingImage));
        drawing.press(test.from, drawingImage);
        drawing.drag(test.to, false);
        drawing.release(test.to, false);
        if (!test.drawn) {
            EXPECT_TRUE(context.document.annotations.isEmpty());
            continue;
        }
        ASSERT_EQ(context.document.annotations.size(), 1);
        EXPECT_EQ(std::dynamic_pointer_cast<RectangleAnnotation>(context.document.annotations.first())->rect(), *test.drawn);
        // The whole gesture is one undo step, however many drags it contained.
        EXPECT_EQ(context.document.editLog.undoStack().size(), 1);
    }
}

TEST(AnnotationToolDrawingTest, APlacedMarkerAnnouncesItsNumber)
{
    FakeAnnotationInteractionEffects effects;
    AnnotationEditingContext context;
    context.effects = &effects;
    auto tool = std::make_shared<NumberToolHandler>();
    tool->setNextNumber(7);
    context.toolHandler = tool;
    AnnotationToolDrawing drawing(context);
    // A marker needs no drag: press and release at one point place it.
    drawing.press({20, 20}, std::nullopt);
    drawing.release({20, 20}, false);
    ASSERT_EQ(context.document.annotations.size(), 1);
    // The number announced is the one on the placed marker, 7, while the tool has already moved on
    // to 8.
    EXPECT_EQ(effects.markerNumbers, QList<qint64>{7});
    EXPECT_EQ(tool->nextNumber(), 8);
}

}  // namespace
