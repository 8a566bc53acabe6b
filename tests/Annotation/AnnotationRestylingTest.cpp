/*
 * Applies a colour, a stroke width or a mosaic effect to a selection of mixed shapes and checks
 * which of them change. A style reaches those selected shapes that can show it and passes over the
 * others. Each case compares the captured state of all shapes before and after, then the undo log
 * and the number of notifications, so a change to the wrong shape is noticed as well.
 */
#include "Annotation/Interaction/AnnotationRestyling.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "support/FakeAnnotationInteractionEffects.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An unfilled and a filled rectangle of width 3 and a pixelated area.
struct StyledShapes
{
    // Adds the three shapes in one call. The context points at the effects member, so the two have
    // to stay together in one object.
    StyledShapes()
    {
        context.effects = &effects;
        context.document.add({outline, filled, pixelate});
    }
    // Letters stand for shapes: o for outline, f for filled and p for pixelate. An empty string
    // gives an empty set, which serves as "nothing selected".
    QSet<QUuid> ids(const QString& names) const
    {
        QSet<QUuid> result;
        if (names.contains('o'))
            result.insert(outline->id());
        if (names.contains('f'))
            result.insert(filled->id());
        if (names.contains('p'))
            result.insert(pixelate->id());
        return result;
    }

    FakeAnnotationInteractionEffects effects;
    AnnotationEditingContext context;
    std::shared_ptr<RectangleAnnotation> outline = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 10, 10), systemRed, 3, false);
    std::shared_ptr<RectangleAnnotation> filled = std::make_shared<RectangleAnnotation>(QRectF(20, 0, 10, 10), systemRed, 3, true);
    std::shared_ptr<PixelateAnnotation> pixelate =
        std::make_shared<PixelateAnnotation>(QRectF(40, 0, 10, 10), AnnotationMosaicEffect::pixelate, 12);
};

TEST(AnnotationRestylingTest, EachStyleReachesTheShapesThatHaveIt)
{
    struct Case
    {
        const char* name;
        QString selected;
        std::function<bool(AnnotationRestyling&)> restyle;
        // The return value expected from the call: true if at least one selected shape takes the
        // style, even when others are skipped.
        bool applies;
        QString changed;
    };
    // The new values differ from those the shapes start with (red, width 3, pixelate), so reaching
    // a shape always shows up as a changed state.
    const auto color = [](AnnotationRestyling& r) { return r.setColor(systemBlue); };
    const auto width = [](AnnotationRestyling& r) { return r.setParameter(9, AnnotationMetricKind::strokeWidth); };
    const auto blackOut = [](AnnotationRestyling& r) { return r.setMosaicEffect(AnnotationMosaicEffect::blackOut); };
    const Case cases[] = {
        {"colour, nothing selected", "", color, false, ""},
        {"colour of both rectangles", "of", color, true, "of"},
        {"width of the outline", "o", width, true, "o"},
        {"width skips the filled one", "of", width, true, "o"},
        {"width of a filled one only", "f", width, false, ""},
        {"effect of the pixelated area", "op", blackOut, true, "p"},
        {"effect without a redaction", "of", blackOut, false, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        StyledShapes shapes;
        shapes.context.document.selectedIDs = shapes.ids(test.selected);
        // Captured for all shapes, selected or not, in the order of the document, so that the
        // index pairs each state with its shape below.
        QList<AnnotationStateCapture> before;
        for (const AnnotationPtr& shape : shapes.context.document.annotations)
            before.append(AnnotationStateCapture::capture(*shape));
        const qsizetype steps = shapes.context.document.editLog.undoStack().size();

        AnnotationRestyling restyling(shapes.context);
        EXPECT_EQ(test.restyle(restyling), test.applies);
        for (qsizetype index = 0; index < before.size(); ++index) {
            const AnnotationPtr& shape = shapes.context.document.annotations[index];
            // Works in both directions: a named shape must have changed and any other must not.
            // With "of" and a width, the outline differs and the filled rectangle stays as it was.
            EXPECT_EQ(AnnotationStateCapture::capture(*shape) != before[index], shapes.ids(test.changed).contains(shape->id()))
                << index;
        }
        // One step however many shapes were restyled, as with the colour of both rectangles, and
        // no step when nothing took the style.
        EXPECT_EQ(shapes.context.document.editLog.undoStack().size(), steps + (test.changed.isEmpty() ? 0 : 1));
        EXPECT_EQ(shapes.effects.selectionNotifications, test.applies ? 1 : 0) << "the sidebar shows the new style";
    }
}

// Mimics dragging a width slider, which sends many values in a row. They merge into one undo step,
// so that a single undo returns to the width before the run and not to the last value but one.
TEST(AnnotationRestylingTest, AWidthRunIsOneStep)
{
    StyledShapes shapes;
    shapes.context.document.selectedIDs = shapes.ids("o");
    const qsizetype steps = shapes.context.document.editLog.undoStack().size();
    // The same object and selection serve the whole run of 20 calls.
    AnnotationRestyling restyling(shapes.context);
    for (int width = 1; width <= 20; ++width)
        EXPECT_TRUE(restyling.setParameter(width, AnnotationMetricKind::strokeWidth));
    EXPECT_EQ(shapes.context.document.editLog.undoStack().size(), steps + 1);
    EXPECT_DOUBLE_EQ(shapes.outline->lineWidth(), 20);
    // Goes from 20 straight back to the original 3; with a step for each value it would stop at
    // 19.
    shapes.context.document.undo();
    EXPECT_DOUBLE_EQ(shapes.outline->lineWidth(), 3);
}

}  // namespace
