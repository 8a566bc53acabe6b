/*
 * Feeds key presses and releases to the canvas keyboard and checks both ways they take effect.
 * Some keys change the document or the selection through the orchestrator, while zoom, tool, crop
 * and pointer requests go out through callbacks that the helper canvas writes down as text. The
 * result of a press tells whether the key was used up or goes on to others. What a key does also
 * depends on the state passed along with it, such as typing, cropping or exporting.
 */
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Tools/AnnotationInteractionOrchestrator.h"
#include "Annotation/Tools/NumberToolHandler.h"
#include "UI/Canvas/AnnotationCanvasKeyboard.h"
#include "support/FakeAnnotationInteractionEffects.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {

// A canvas with one rectangle, selected, and the number tool; records what the keyboard asked of the canvas.
struct KeyboardCanvas
{
    // The rectangle starts out selected, so a case can tell a key that keeps the selection from
    // one that clears it.
    KeyboardCanvas()
    {
        orchestrator.setCurrentToolHandler(std::make_shared<NumberToolHandler>());
        orchestrator.handleToolChanged();
        orchestrator.mutableDocument().add({shape});
        orchestrator.selectAnnotations({shape->id()});
    }
    // The callbacks hold `this`, so a canvas must stay where it was built; a copy's keyboard would
    // still write to the original's list.
    AnnotationCanvasKeyboard::Actions actions()
    {
        return {[this](AnnotationKeyCommands::Zoom zoom) { asked << QStringLiteral("zoom %1").arg(int(zoom)); },
                [this](AnnotationToolType tool) { asked << QStringLiteral("tool ") + tool.rawValue(); },
                [this] { asked << QStringLiteral("apply crop"); },
                [this] { asked << QStringLiteral("cancel crop"); },
                [this] { asked << QStringLiteral("pointer"); }};
    }

    // Declared ahead of the orchestrator, which keeps working with its address, and the keyboard
    // comes last because it needs the orchestrator.
    FakeAnnotationInteractionEffects effects;
    AnnotationInteractionOrchestrator orchestrator{&effects};
    std::shared_ptr<RectangleAnnotation> shape = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 10, 10), systemRed, 3, false);
    QStringList asked;
    AnnotationCanvasKeyboard keyboard{orchestrator, actions()};
};

TEST(AnnotationCanvasKeyboardTest, WhatAKeyPressDoes)
{
    using Key = AnnotationCanvasKeyboard::Key;
    using State = AnnotationCanvasKeyboard::State;
    // `used` is the result of the press, `shapes` the number of annotations left afterwards, and
    // `selected` is about the original rectangle, not about a copy.
    struct Case
    {
        const char* name;
        Key key;
        State state;
        bool used;
        QStringList asked;
        qsizetype shapes;
        bool selected;
    };
    // The three flags of the state stand for a running export, text being typed and a crop in
    // progress. Duplicating leaves two shapes with the original unselected, since the copy takes
    // over the selection. During an export Delete counts as used although the shape stays, so the
    // key is swallowed rather than passed on.
    const Case cases[] = {
        {"duplicate: the copy is selected", {Qt::Key_D, Qt::ControlModifier, "\x04"}, {}, true, {}, 2, false},
        {"duplicate while typing text", {Qt::Key_D, Qt::ControlModifier, "\x04"}, {false, true, false}, false, {}, 1, true},
        {"zoom in", {Qt::Key_Equal, Qt::ControlModifier, "="}, {}, true, {"zoom 0"}, 1, true},
        {"a tool letter", {Qt::Key_A, Qt::NoModifier, "a"}, {}, true, {"tool Arrow"}, 1, true},
        {"a tool letter with Ctrl", {Qt::Key_A, Qt::ControlModifier, "\x01"}, {}, false, {}, 1, true},
        {"Escape deselects", {Qt::Key_Escape, Qt::NoModifier, "\x1b"}, {}, true, {}, 1, false},
        {"Delete removes", {Qt::Key_Delete, Qt::NoModifier, ""}, {}, true, {}, 0, false},
        {"Return without a text goes on", {Qt::Key_Return, Qt::NoModifier, "\r"}, {}, false, {}, 1, true},
        {"Alt pressed", {Qt::Key_Alt, Qt::AltModifier, ""}, {}, false, {"pointer"}, 1, true},
        {"Return while cropping", {Qt::Key_Return, Qt::NoModifier, "\r"}, {false, false, true}, true, {"apply crop"}, 1, true},
        {"Escape while cropping", {Qt::Key_Escape, Qt::NoModifier, "\x1b"}, {false, false, true}, true, {"cancel crop"}, 1,
         true},
        {"Delete while cropping goes on", {Qt::Key_Delete, Qt::NoModifier, ""}, {false, false, true}, false, {}, 1, true},
        {"anything while an export runs", {Qt::Key_Delete, Qt::NoModifier, ""}, {true, false, false}, true, {}, 1, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A press may delete or deselect the shape, so each case needs a canvas of its own.
        KeyboardCanvas canvas;
        EXPECT_EQ(canvas.keyboard.press(test.key, test.state), test.used);
        EXPECT_EQ(canvas.asked, test.asked);
        EXPECT_EQ(canvas.orchestrator.document().annotations.size(), test.shapes);
        EXPECT_EQ(canvas.orchestrator.document().selectedIDs.contains(canvas.shape->id()), test.selected);
    }
}

TEST(AnnotationCanvasKeyboardTest, DigitsGoToTheNextMarkerWithNothingSelected)
{
    KeyboardCanvas canvas;
    // The helper selects its rectangle, which would otherwise break the condition this test is
    // about.
    canvas.orchestrator.deselect();
    EXPECT_TRUE(canvas.keyboard.press({Qt::Key_4, Qt::NoModifier, "4", 1.0}, {}));
    EXPECT_TRUE(canvas.keyboard.press({Qt::Key_2, Qt::NoModifier, "2", 1.1}, {}));
    // The 4 is reported at once, then the 2 is appended to it: 4 × 10 + 2 = 42. Both reports are
    // therefore in the list.
    EXPECT_EQ(canvas.effects.nextNumbers, (QList<qint64>{4, 42}));
    EXPECT_FALSE(canvas.keyboard.press({Qt::Key_4, Qt::ControlModifier, "4", 1.2}, {})) << "Ctrl keeps digits out";
}

TEST(AnnotationCanvasKeyboardTest, LettingGoOfOneCopyModifierKeepsTheOther)
{
    KeyboardCanvas canvas;
    canvas.orchestrator.optionKeyChanged(true);
    // The modifiers of a release still contain the key being let go. Here Ctrl remains once Alt is
    // discounted, so the copy state stays on; in the next release nothing remains after Ctrl
    // itself, and it ends.
    canvas.keyboard.release({Qt::Key_Alt, Qt::AltModifier | Qt::ControlModifier, ""}, {});
    EXPECT_TRUE(canvas.orchestrator.cursorState().optionDown);
    canvas.keyboard.release({Qt::Key_Control, Qt::ControlModifier, ""}, {});
    EXPECT_FALSE(canvas.orchestrator.cursorState().optionDown);
}

TEST(AnnotationCanvasKeyboardTest, TheCanvasClaimsItsCommandAndZoomKeys)
{
    EXPECT_TRUE(AnnotationCanvasKeyboard::claims({Qt::Key_Z, Qt::ControlModifier, "\x1a"}));
    EXPECT_TRUE(AnnotationCanvasKeyboard::claims({Qt::Key_Minus, Qt::ControlModifier, "-"}));
    // The same letter without Ctrl is not claimed, so the modifier decides.
    EXPECT_FALSE(AnnotationCanvasKeyboard::claims({Qt::Key_Z, Qt::NoModifier, "z"}));
}

}  // namespace
