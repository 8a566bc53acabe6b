/*
 * Checks the small rules behind the annotation canvas that need no window: zoom levels and
 * anchoring, key commands, digit input, the visible rectangle, unsaved changes and the
 * highlighter's cursor. Most are free functions fed with plain values, often from tables of input
 * and expected result. The cursor factory is the exception, since it keeps state between calls and
 * is tested through the identity of the pixmaps it returns.
 */
#include "Annotation/Editing/AnnotationCanvasLayout.h"
#include "Annotation/Editing/AnnotationNumberEditing.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Tools/AnnotationKeyCommands.h"
#include "Annotation/Tools/AnnotationZoom.h"
#include "Annotation/Tools/HighlighterCursorFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Stepping looks for the nearest listed level strictly above or below the current zoom, and an
// empty optional means that there is none. A zoom within a small tolerance of a level counts as
// that level: from 0.9995 the next one up is 1.1, not 1. From 1.05, between two levels, the steps
// lead to 1.1 and 1. A zoom of 0.1, under the lowest level, can still step up to 0.25.
TEST(AnnotationZoomTest, StepsMoveToTheNextLevel)
{
    const struct
    {
        double from;
        std::optional<double> in;
        std::optional<double> out;
    } cases[] = {
        {1, 1.1, 0.9},
        {0.9995, 1.1, 0.9},
        {1.05, 1.1, 1},
        {5, std::nullopt, 4},
        {0.25, 0.33, std::nullopt},
        {0.1, 0.25, std::nullopt},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(AnnotationZoom::levelAbove(test.from), test.in) << test.from;
        EXPECT_EQ(AnnotationZoom::levelBelow(test.from), test.out) << test.from;
    }
}

// The change is relative to the current zoom: a delta of 10 enlarges 2 by 10 % to 2.2 with the
// flag set, and by 30 % to 2.6 without it. Results are held between 0.25 and 5, and an infinite
// delta leaves the zoom as it was instead of jumping to a limit.
TEST(AnnotationZoomTest, WheelTargets)
{
    EXPECT_NEAR(AnnotationZoom::wheelTarget(2, 10, true), 2.2, 1e-12);
    EXPECT_NEAR(AnnotationZoom::wheelTarget(2, 10, false), 2.6, 1e-12);
    EXPECT_DOUBLE_EQ(AnnotationZoom::wheelTarget(4.9, 100, false), 5);
    EXPECT_DOUBLE_EQ(AnnotationZoom::wheelTarget(0.3, -100, false), 0.25);
    EXPECT_DOUBLE_EQ(AnnotationZoom::wheelTarget(1, std::numeric_limits<double>::infinity(), true), 1);
}

// The new origin is anchor - (anchor - origin) × from / to. In the second case x is 100 - 50 × 2 /
// 1 = 0 and y is 100 - 80 × 2 / 1 = -60.
TEST(AnnotationZoomTest, TheAnchorStaysPut)
{
    const struct
    {
        QPointF anchor;
        QPointF origin;
        double from;
        double to;
        QPointF expected;
    } cases[] = {
        {{100, 100}, {0, 0}, 1, 2, {50, 50}},
        {{100, 100}, {50, 20}, 2, 1, {0, -60}},
        {{10, 10}, {5, 5}, 1, 0, {5, 5}},  // a zero target keeps the origin
    };
    for (const auto& test : cases) {
        const QPointF origin = AnnotationZoom::anchoredOrigin(test.anchor, test.origin, test.from, test.to);
        EXPECT_NEAR(origin.x(), test.expected.x(), 1e-9);
        EXPECT_NEAR(origin.y(), test.expected.y(), 1e-9);
        // With a zero target the offset on screen would be 0 against the earlier 5, so the
        // comparison makes sense for positive targets alone.
        if (test.to > 0) {
            // The anchor's offset on screen, (anchor - origin) × magnification, is unchanged.
            EXPECT_NEAR((test.anchor.x() - origin.x()) * test.to, (test.anchor.x() - test.origin.x()) * test.from, 1e-9);
        }
    }
}

TEST(AnnotationKeyCommandsTest, KeyEquivalentsNeedExactModifiers)
{
    using AnnotationKeyCommands::Equivalent;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // With Ctrl held the key's text is a control character ("\x1a" for Z), so the command has to
    // be recognised from the key code and not from the text.
    EXPECT_EQ(AnnotationKeyCommands::equivalent(Qt::Key_Z, ctrl, "\x1a"), Equivalent::undo);
    EXPECT_EQ(AnnotationKeyCommands::equivalent(Qt::Key_Z, ctrlShift, "\x1a"), Equivalent::redo);
    EXPECT_EQ(AnnotationKeyCommands::equivalent(Qt::Key_D, ctrl, "\x04"), Equivalent::duplicate);
    EXPECT_FALSE(AnnotationKeyCommands::equivalent(Qt::Key_Z, ctrlShift | Qt::AltModifier, ""));
    EXPECT_FALSE(AnnotationKeyCommands::equivalent(Qt::Key_Z, Qt::NoModifier, "z"));

    using AnnotationKeyCommands::Zoom;
    EXPECT_EQ(AnnotationKeyCommands::zoom(Qt::Key_Equal, ctrl, "="), Zoom::in);
    // Shift is accepted here because many keyboard layouts need it to type a plus.
    EXPECT_EQ(AnnotationKeyCommands::zoom(Qt::Key_Plus, ctrlShift, "+"), Zoom::in);
    EXPECT_EQ(AnnotationKeyCommands::zoom(Qt::Key_Minus, ctrl, "-"), Zoom::out);
    EXPECT_EQ(AnnotationKeyCommands::zoom(Qt::Key_0, ctrl, "0"), Zoom::actualSize);
    // Zoom turns the keypad modifier down itself; hasBlockingModifier below lets it pass, so the
    // two checks are not interchangeable.
    EXPECT_FALSE(AnnotationKeyCommands::zoom(Qt::Key_Plus, ctrl | Qt::KeypadModifier, "+"));
    EXPECT_FALSE(AnnotationKeyCommands::zoom(Qt::Key_Minus, ctrl | Qt::AltModifier, "-"));

    EXPECT_TRUE(AnnotationKeyCommands::hasBlockingModifier(Qt::MetaModifier));
    EXPECT_FALSE(AnnotationKeyCommands::hasBlockingModifier(Qt::ShiftModifier | Qt::KeypadModifier));
    EXPECT_EQ(AnnotationKeyCommands::charactersIgnoringModifiers(Qt::Key_R, "R"), QStringLiteral("r"));
}

// Exactly one decimal digit of any script is accepted, and it comes back as typed: the
// Arabic-Indic 7 is not turned into an ASCII 7.
TEST(AnnotationNumberEditingTest, DigitStrings)
{
    EXPECT_EQ(AnnotationNumberEditing::digitString("7"), QStringLiteral("7"));
    EXPECT_EQ(AnnotationNumberEditing::digitString(QString::fromUtf8("\u0667")), QString::fromUtf8("\u0667"));  // Arabic-Indic 7
    EXPECT_FALSE(AnnotationNumberEditing::digitString(""));
    EXPECT_FALSE(AnnotationNumberEditing::digitString("12"));
    EXPECT_FALSE(AnnotationNumberEditing::digitString("a"));
    EXPECT_FALSE(AnnotationNumberEditing::digitString(QString::fromUtf8("\u00BD")));  // ½ is a number, not a digit
}

TEST(AnnotationCanvasLayoutTest, DisplayRectAndUnsavedChanges)
{
    AnnotationDocument document;
    const QSizeF image(400, 300);
    EXPECT_EQ(AnnotationCanvasLayout::displayRect(image, document, false), QRectF(0, 0, 400, 300));
    AnnotationBackgroundStyle frame = AnnotationBackgroundStyle::defaultStyle();
    frame.padding = 40;
    document.background = frame;
    // The padding of 40 is added on all four sides: 400 + 2 × 40 = 480 wide and 300 + 2 × 40 = 380
    // high, starting at -40.
    EXPECT_EQ(AnnotationCanvasLayout::displayRect(image, document, false), QRectF(-40, -40, 480, 380));
    document.cropRect = QRectF(10, 20, 100, 50);
    // The frame surrounds the crop, not the image: x is 10 - 40 = -30 and the width is 100 + 80 =
    // 180.
    EXPECT_EQ(AnnotationCanvasLayout::displayRect(image, document, false), QRectF(-30, -20, 180, 130));
    // With the flag set, both crop and frame are ignored and the whole image is shown.
    EXPECT_EQ(AnnotationCanvasLayout::displayRect(image, document, true), QRectF(0, 0, 400, 300));

    AnnotationDocument empty;
    const QString spaces = QStringLiteral("  \n ");
    // Text still being typed counts as a change once it holds something other than white space; a
    // null pointer stands for no such text.
    EXPECT_FALSE(AnnotationCanvasLayout::hasUnsavedChanges(empty, &spaces));
    const QString typed = QStringLiteral(" a");
    EXPECT_TRUE(AnnotationCanvasLayout::hasUnsavedChanges(empty, &typed));
    empty.annotations.append(std::make_shared<TextAnnotation>("x", QPointF(), 16, AnnotationColor(), std::nullopt));
    EXPECT_TRUE(AnnotationCanvasLayout::hasUnsavedChanges(empty, nullptr));

    // The radius is limited to half the shorter side, 40 / 2 = 20, and a negative one becomes 0.
    EXPECT_DOUBLE_EQ(AnnotationCanvasLayout::clampedCornerRadius(500, {0, 0, 100, 40}), 20);
    EXPECT_DOUBLE_EQ(AnnotationCanvasLayout::clampedCornerRadius(-3, {0, 0, 100, 40}), 0);
}

// Sizes are rounded to whole numbers before the lookup, so 10.4 × 16.2 and 9.6 × 15.8 both become
// 10 × 16. Equal pixmap cache keys show that the stored cursor was returned and not an identical
// new one.
TEST(HighlighterCursorFactoryTest, TheSameRoundedKeyReturnsTheSameCursor)
{
    HighlighterCursorFactory factory;
    const AnnotationColor yellow(1, 0.8, 0);
    const QCursor first = factory.cursor(QSizeF(10.4, 16.2), yellow);
    const qint64 key = first.pixmap().cacheKey();
    EXPECT_EQ(factory.cursor(QSizeF(9.6, 15.8), yellow).pixmap().cacheKey(), key);
    EXPECT_NE(factory.cursor(QSizeF(10, 17), yellow).pixmap().cacheKey(), key);
    // Sizes that are not finite cannot be rounded to a usable key, yet they must still give a real
    // pixmap, with its hot spot at the origin.
    const QCursor degenerate = factory.cursor(QSizeF(std::nan(""), std::numeric_limits<double>::infinity()), yellow);
    EXPECT_FALSE(degenerate.pixmap().isNull());
    EXPECT_EQ(degenerate.hotSpot(), QPoint(0, 0));
}

}  // namespace
