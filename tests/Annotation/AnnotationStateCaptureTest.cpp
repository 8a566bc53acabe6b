/*
 * Checks the snapshots that record a shape's editable state and its position before a move, and
 * that the move tool creates no shape. A state capture combines geometry, style channels, text,
 * marker number and visibility, and leaves empty what a shape lacks. Two captures can therefore be
 * compared to tell whether an edit changed something, which needs exact equality.
 */
#include "Annotation/Editing/AnnotationStateCapture.h"
#include "Annotation/Tools/AnnotationToolHandler.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {


TEST(AnnotationStateCaptureTest, CapturesEveryEditableField)
{
    TextAnnotation text("", {3, 4}, 18, pureRed, 120);
    text.setHidden(true);
    const AnnotationStateCapture capture = AnnotationStateCapture::capture(text);
    EXPECT_EQ(capture.geometry, AnnotationGeometrySnapshot::text({3, 4}, 120));
    EXPECT_EQ(capture.color, pureRed);
    EXPECT_FALSE(capture.mosaicEffect);
    EXPECT_EQ(capture.metricValue, 18);
    ASSERT_TRUE(capture.text);  // present and empty
    EXPECT_TRUE(capture.text->isEmpty());
    EXPECT_FALSE(capture.markerNumber);
    EXPECT_TRUE(capture.isHidden);

    // Only the text differs between the two, so this shows that an absent text is not equal to an
    // empty one.
    AnnotationStateCapture withoutText = capture;
    withoutText.text.reset();
    EXPECT_FALSE(capture == withoutText);

    const AnnotationStateCapture marker = AnnotationStateCapture::capture(NumberAnnotation(7, {0, 0}, pureRed, 28, true));
    EXPECT_EQ(marker.markerNumber, 7);
    EXPECT_FALSE(marker.text);

    const AnnotationStateCapture arrow = AnnotationStateCapture::capture(ArrowAnnotation({0, 0}, {1, 1}, pureRed, 3));
    EXPECT_FALSE(arrow.text);
    EXPECT_FALSE(arrow.markerNumber);

    // Black-out has no colour and hides its metric, so the radius of 12 does not appear in the
    // capture.
    const AnnotationStateCapture redaction =
        AnnotationStateCapture::capture(PixelateAnnotation(QRectF(0, 0, 5, 5), AnnotationMosaicEffect::blackOut, 12));
    EXPECT_FALSE(redaction.color);
    EXPECT_EQ(redaction.mosaicEffect, AnnotationMosaicEffect::blackOut);
    EXPECT_FALSE(redaction.metricValue);
}

TEST(AnnotationStateCaptureTest, EqualityCoversEveryField)
{
    ArrowAnnotation arrow({0, 0}, {1, 1}, pureRed, 3);
    const AnnotationStateCapture before = AnnotationStateCapture::capture(arrow);
    EXPECT_EQ(before, AnnotationStateCapture::capture(arrow));
    arrow.setHidden(true);
    EXPECT_FALSE(before == AnnotationStateCapture::capture(arrow));  // visibility alone
    // Visibility is put back first, so that the colour is the only difference left for the next
    // check.
    arrow.setHidden(false);
    // An alpha of 0.9995 rounds to 255 on an eight-bit scale, so comparing colours after such
    // rounding could miss this change.
    arrow.setColor({1, 0, 0, 0.9995});
    EXPECT_FALSE(before == AnnotationStateCapture::capture(arrow));  // colours compare exactly here
}

TEST(AnnotationStateCaptureTest, MoveSnapshots)
{
    EXPECT_TRUE(AnnotationTransform::moveSnapshots({}).isEmpty());
    const auto arrow = std::make_shared<ArrowAnnotation>(QPointF(0, 0), QPointF(1, 1), pureRed, 3);
    // The same shape is passed twice: the result keeps one entry per input and does not merge
    // duplicates.
    const QList<AnnotationMoveSnapshot> twice = AnnotationTransform::moveSnapshots({arrow, arrow});
    ASSERT_EQ(twice.size(), 2);
    EXPECT_EQ(twice[0], twice[1]);
    EXPECT_EQ(twice[0].id, arrow->id());
}

TEST(MoveToolHandlerTest, MakesNothing)
{
    MoveToolHandler handler;
    EXPECT_EQ(handler.toolType(), AnnotationToolType::move);
    EXPECT_EQ(handler.color(), AnnotationColor::clear());
    EXPECT_EQ(handler.lineWidth(), 0);
    // A full press, drag and release must yield neither a preview nor a shape, however far the
    // pointer travels.
    handler.mouseDown({1, 1});
    handler.mouseDragged({50, 50});
    EXPECT_FALSE(handler.currentPreview());
    EXPECT_FALSE(handler.mouseUp({50, 50}));
    EXPECT_FALSE(handler.currentPreview());
    // The width starts at 0 but can still be set, although this tool draws nothing with it.
    handler.setLineWidth(4);
    EXPECT_EQ(handler.lineWidth(), 4);
}

}  // namespace
