/*
 * Checks how the canvas picks its mouse pointer in two steps. First a cursor kind is chosen from
 * the point, the orchestrator's tool and shapes, and whether the point is in the margin. Then that
 * kind is turned into an actual cursor, which for the highlighter also depends on the tool in use.
 */
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Tools/AnnotationInteractionOrchestrator.h"
#include "Annotation/Tools/NumberToolHandler.h"
#include "Annotation/Tools/RectangleToolHandler.h"
#include "Annotation/Tools/TextToolHandler.h"
#include "UI/Canvas/AnnotationCanvasPointer.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using CursorType = AnnotationCursorKind::Type;

// In the background frame's margin the tool's idle pointer becomes an arrow unless the tool can start there.
TEST(AnnotationCanvasPointerTest, TheMarginShowsAnArrowWhereTheToolCannotStart)
{
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<AnnotationToolHandler>()> tool;
        bool inMargin;
        QPointF point;
        CursorType expected;
    };
    // Cases hold functions that make a tool rather than a tool itself, so each run starts with a
    // fresh handler.
    const auto rectangle = [] { return std::make_shared<RectangleToolHandler>(); };
    const auto number = [] { return std::make_shared<NumberToolHandler>(); };
    const auto text = [] { return std::make_shared<TextToolHandler>(); };
    // The point (200, 200) is clear of the 50 × 50 rectangle added below, while (25, 25) lies
    // within it. The last case shows that a shape under the pointer takes precedence over the
    // margin's arrow.
    const Case cases[] = {
        {"rectangle on the image", rectangle, false, {200, 200}, CursorType::crosshair},
        {"rectangle in the margin", rectangle, true, {200, 200}, CursorType::crosshair},
        {"marker on the image", number, false, {200, 200}, CursorType::crosshair},
        {"marker in the margin", number, true, {200, 200}, CursorType::arrow},
        {"text on the image", text, false, {200, 200}, CursorType::iBeam},
        {"text in the margin", text, true, {200, 200}, CursorType::arrow},
        {"marker over a shape in the margin", number, true, {25, 25}, CursorType::openHand},
    };
    for (const Case& test : cases) {
        AnnotationInteractionOrchestrator orchestrator;
        orchestrator.mutableDocument().add({std::make_shared<RectangleAnnotation>(QRectF(0, 0, 50, 50), systemRed, 3, true)});
        orchestrator.setCurrentToolHandler(test.tool());
        // Comes after the handler is set, so that the orchestrator reacts to the new tool before
        // the pointer is asked for.
        orchestrator.handleToolChanged();
        EXPECT_EQ(AnnotationCanvasPointer::kindAt(test.point, orchestrator, test.inMargin).type(), test.expected)
            << test.name;
    }
}

TEST(AnnotationCanvasPointerTest, TheHighlighterBandNeedsTheHighlighter)
{
    AnnotationCanvasPointer pointer;
    // Stands for a text line lookup that finds nothing. The return type is spelled out so that the
    // result is an empty optional.
    const auto noLine = [](const QPointF&) { return std::optional<QRectF>(); };
    const RectangleToolHandler rectangle;
    // A highlighter kind combined with another tool falls back to the cross, whereas the arrow
    // below does not depend on the tool given.
    EXPECT_EQ(pointer.cursor(CursorType::highlighter, QPointF(1, 1), &rectangle, 1, noLine).shape(), Qt::CrossCursor);
    EXPECT_EQ(pointer.cursor(CursorType::arrow, QPointF(1, 1), &rectangle, 1, noLine).shape(), Qt::ArrowCursor);
}

}  // namespace
