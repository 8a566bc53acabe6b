/*
 * Drives the tool handlers directly with mouse events and checks the annotation that mouseUp()
 * returns, or that it returns none. Covered are the smallest drag that makes a shape, shift
 * constraints, snapping to a text line, marker numbering, the shared style and text entry. Most
 * tools finish their shape on mouseUp(); the text tool instead asks its listener for input and
 * makes the annotation later in submitText(). A handler keeps its gesture and settings between
 * calls, so several tests reuse one on purpose to see what carries over.
 */
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/HighlighterAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Styles/AnnotationColorPreset.h"
#include "Annotation/Tools/ArrowToolHandler.h"
#include "Annotation/Tools/CircleToolHandler.h"
#include "Annotation/Tools/FreehandToolHandler.h"
#include "Annotation/Tools/HighlighterToolHandler.h"
#include "Annotation/Tools/LineToolHandler.h"
#include "Annotation/Tools/NumberToolHandler.h"
#include "Annotation/Tools/PixelateToolHandler.h"
#include "Annotation/Tools/RectangleToolHandler.h"
#include "Annotation/Tools/TextToolHandler.h"
#include "Utilities/RectRules.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <numbers>

namespace {

// Plays one complete gesture with a single move. Shift is known only to drag handlers, so for
// other tools the argument has no effect; it is set before the move so that both the move and the
// release see it.
AnnotationPtr drag(AnnotationToolHandler& handler, QPointF from, QPointF to, bool shift = false)
{
    handler.mouseDown(from);
    if (auto* dragHandler = dynamic_cast<DragToolHandler*>(&handler))
        dragHandler->setShiftDown(shift);
    handler.mouseDragged(to);
    return handler.mouseUp(to);
}

TEST(AnnotationToolHandlersTest, DragThresholds)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<AnnotationToolHandler>()> make;
        QPointF to;
        bool shift;
        bool creates;
    };
    const auto arrow = [] { return std::make_unique<ArrowToolHandler>(); };
    const auto line = [] { return std::make_unique<LineToolHandler>(); };
    const auto rectangle = [] { return std::make_unique<RectangleToolHandler>(); };
    const auto circle = [] { return std::make_unique<CircleToolHandler>(); };
    const auto highlighter = [] { return std::make_unique<HighlighterToolHandler>(); };
    const auto pixelate = [] { return std::make_unique<PixelateToolHandler>(); };
    // Segments go by length and must exceed 5: (3, 4) is exactly 5 long and makes nothing.
    // Rectangles need both sides above 3, so 10 x 3 fails, but with shift it is first squared to
    // 10 x 10 and passes. The pixelate case drags upwards to y = -4, so the size counts without
    // its sign.
    const Case cases[] = {
        {"arrow click", arrow, {0, 0}, false, false},
        {"arrow exactly 5", arrow, {3, 4}, false, false},
        {"arrow 5.1", arrow, {5.1, 0}, false, true},
        {"line 5.1", line, {0, 5.1}, false, true},
        {"rectangle 10 x 3", rectangle, {10, 3}, false, false},
        {"rectangle 10 x 3 with shift", rectangle, {10, 3}, true, true},
        {"rectangle 3.1 x 3.1", rectangle, {3.1, 3.1}, false, true},
        {"circle 4 x 3", circle, {4, 3}, false, false},
        {"highlighter 10 x 1", highlighter, {10, 1}, false, false},
        {"pixelate 4 x 4", pixelate, {4, -4}, false, true},
    };
    for (const Case& test : cases) {
        const auto handler = test.make();
        EXPECT_EQ(drag(*handler, {0, 0}, test.to, test.shift) != nullptr, test.creates) << test.name;
    }
}

TEST(AnnotationToolHandlersTest, ShiftSquaresRectsAndSnapsSegmentsTo45Degrees)
{
    RectangleToolHandler rectangle;
    const auto square = std::dynamic_pointer_cast<RectangleAnnotation>(drag(rectangle, {0, 0}, {10, 3}, true));
    ASSERT_TRUE(square);
    // The longer side wins: 10 x 3 grows to 10 x 10 instead of shrinking to 3 x 3.
    EXPECT_EQ(square->rect(), QRectF(0, 0, 10, 10));

    ArrowToolHandler arrow;
    // 30 degrees is 15 away from 45 but 30 away from 0, so it snaps to 45. The length of 100 is
    // kept, which puts both coordinates at 100 / √2, about 70.7; y is negative because the y axis
    // points down.
    const double angle = 30 * std::numbers::pi / 180;
    const auto snapped = std::dynamic_pointer_cast<ArrowAnnotation>(
        drag(arrow, {0, 0}, {100 * std::cos(angle), -100 * std::sin(angle)}, true));
    ASSERT_TRUE(snapped);
    EXPECT_NEAR(snapped->endPoint().x(), 100 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(snapped->endPoint().y(), -100 / std::sqrt(2.0), 1e-9);
}

TEST(AnnotationToolHandlersTest, HighlighterSnapsToTheTextLine)
{
    HighlighterToolHandler highlighter;
    EXPECT_EQ(highlighter.color(), AnnotationColorPreset(AnnotationColorPreset::yellow).color());
    const QRectF line(0, 100, 500, 18);
    // The resolver answers with the line that holds the point, or with nothing between lines. It
    // captures the local rectangle by reference, so that has to outlive the gesture.
    highlighter.setTextLineResolver([&](const QPointF& point) -> std::optional<QRectF> {
        return containsHalfOpen(line, point) ? std::optional<QRectF>(line) : std::nullopt;
    });
    highlighter.mouseDown({10, 105});
    highlighter.mouseDragged({60, 200});  // between lines: keeps the line
    const auto band = std::dynamic_pointer_cast<HighlighterAnnotation>(highlighter.mouseUp({60, 106}));
    ASSERT_TRUE(band);
    // The drag supplies only the horizontal extent, from 10 to 60. Top and height come from the
    // text line, 100 and 18, not from the mouse's y positions.
    EXPECT_EQ(band->rect(), QRectF(10, 100, 50, 18));
    // The line is let go with the gesture, so the next press looks up its own.
    EXPECT_FALSE(highlighter.activeTextLineRect());
}

TEST(AnnotationToolHandlersTest, FreehandNeedsThreePoints)
{
    FreehandToolHandler freehand;
    freehand.mouseDown({1, 1});
    // Press and release add one point each, and two points are too few for a stroke.
    EXPECT_FALSE(freehand.mouseUp({1, 1}));
    freehand.mouseDown({1, 1});
    // One move brings the count to three. All three points are equal and still count, so repeated
    // positions are not dropped.
    freehand.mouseDragged({1, 1});
    EXPECT_TRUE(freehand.currentPreview());
    const auto stroke = std::dynamic_pointer_cast<FreehandAnnotation>(freehand.mouseUp({1, 1}));
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->points().size(), 3);
    EXPECT_FALSE(freehand.currentPreview());
}

TEST(AnnotationToolHandlersTest, NumberMarkersRunFromOneToFiftyAndStartAgain)
{
    NumberToolHandler number;
    // Starting at 49 lets two clicks reach the upper end: they give 49 and 50, after which the
    // next number is 1 rather than 51.
    number.setNextNumber(49);
    const auto first = std::dynamic_pointer_cast<NumberAnnotation>(drag(number, {5, 5}, {5, 5}));
    const auto second = std::dynamic_pointer_cast<NumberAnnotation>(drag(number, {5, 5}, {5, 5}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->number(), 49);
    EXPECT_EQ(second->number(), 50);
    EXPECT_EQ(number.nextNumber(), 1);
    EXPECT_TRUE(second->filled());
    EXPECT_DOUBLE_EQ(second->size(), 28);
}

// The editor hands every tool one shared style; each tool's shapes show the parts that tool uses.
TEST(AnnotationToolHandlersTest, ShapesTakeThePartsOfTheSharedStyleTheirToolUses)
{
    AnnotationToolStyle style;
    style.color = AnnotationColorPreset(AnnotationColorPreset::blue).color();
    // One value per metric: as the cases below show, 5 reaches the stroke width, 40 the number
    // marker, 30 the text and 20 the pixelate radius.
    style.metrics = {5, 40, 30, 20};
    style.mosaicEffect = AnnotationMosaicEffect::smoothBlur;
    style.filledTools = {AnnotationToolType::rectangle};
    const AnnotationColor blue = style.color;
    // Returns nothing for shapes without a fill, which keeps "cannot be filled" apart from "not
    // filled". Number markers are asked separately because they do not come under the fillable
    // shapes.
    const auto filled = [](const AnnotationPtr& shape) -> std::optional<bool> {
        if (const auto* fillable = dynamic_cast<const FillableShapeAnnotation*>(shape.get()))
            return fillable->filled();
        if (const auto* marker = dynamic_cast<const NumberAnnotation*>(shape.get()))
            return marker->filled();
        return std::nullopt;
    };
    const struct
    {
        const char* name;
        std::shared_ptr<AnnotationToolHandler> handler;
        // Colour, effect and metric in that order; an empty entry means the shape does not have
        // that property.
        AnnotationStyleChannels channels;
        std::optional<bool> filled;
    } cases[] = {
        {"arrow", std::make_shared<ArrowToolHandler>(), {blue, std::nullopt, 5}, std::nullopt},
        {"rectangle in the filled set", std::make_shared<RectangleToolHandler>(), {blue, std::nullopt, 5}, true},
        {"circle outside it", std::make_shared<CircleToolHandler>(), {blue, std::nullopt, 5}, false},
        {"number outside it", std::make_shared<NumberToolHandler>(), {blue, std::nullopt, 40}, false},
        {"pixelate", std::make_shared<PixelateToolHandler>(), {std::nullopt, AnnotationMosaicEffect::smoothBlur, 20},
         std::nullopt},
    };
    for (const auto& example : cases) {
        example.handler->applyStyle(style);
        // The marker is placed by a click, while the other tools need a drag, here 70 x 50, well
        // above their thresholds.
        const bool click = example.handler->toolType() == AnnotationToolType::number;
        const AnnotationPtr shape = drag(*example.handler, {10, 10}, click ? QPointF(10, 10) : QPointF(80, 60));
        ASSERT_TRUE(shape) << example.name;
        EXPECT_EQ(shape->styleChannels(), example.channels) << example.name;
        EXPECT_EQ(filled(shape), example.filled) << example.name;
    }

    TextToolHandler text;
    text.applyStyle(style);
    // The click makes no shape itself but sets the position that submitText() uses next.
    drag(text, {10, 10}, {10, 10});
    const auto typed = text.submitText(QStringLiteral("note"), std::nullopt, std::nullopt);
    ASSERT_TRUE(typed);
    EXPECT_DOUBLE_EQ(typed->fontSize(), 30);
    EXPECT_EQ(typed->color(), blue);

    MoveToolHandler move;
    move.applyStyle(style);
    // The move tool draws nothing and ignores the style, even though blue and a width of 5 were
    // applied.
    EXPECT_EQ(move.color(), AnnotationColor::clear());
    EXPECT_EQ(move.lineWidth(), 0);
}

TEST(AnnotationToolHandlersTest, TextSubmission)
{
    TextToolHandler text;
    struct Requests final : TextInputRequestListener
    {
        void textInputRequested(const QPointF& point) override { requested = point; }
        std::optional<QPointF> requested;
    };
    // The test holds its own pointer to the listener, which keeps the reference taken below valid
    // for the whole test.
    const auto requests = std::make_shared<Requests>();
    text.setListener(requests);
    std::optional<QPointF>& requested = requests->requested;
    EXPECT_FALSE(drag(text, {3, 4}, {7, 8}));
    // The request carries the point of the release, (7, 8), not that of the press, (3, 4).
    EXPECT_EQ(requested, QPointF(7, 8));
    // Blank text yields no annotation, yet the requested position survives: the next submission
    // still lands at (7, 8).
    EXPECT_FALSE(text.submitText(QStringLiteral(" \n\t "), std::nullopt, std::nullopt));
    const auto typed = text.submitText(QStringLiteral("  indented"), std::nullopt, std::nullopt);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->text(), QStringLiteral("  indented"));
    EXPECT_EQ(typed->position(), QPointF(7, 8));
    EXPECT_DOUBLE_EQ(typed->fontSize(), 16);
}

}  // namespace
