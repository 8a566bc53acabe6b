/*
 * Drives the annotation canvas as a user would, through presses, drags, digit keys and commands,
 * and checks the document, the undo log and the calls made to a fake of the surrounding view. A
 * typical test chooses a tool, plays pointer gestures and reads the result back from the document.
 * The orchestrator keeps its state between gestures, so a selection, an open text field or a run
 * of digits left by one step affects the next. In particular, a selection made after the tool was
 * chosen uses up the next press on empty canvas, which explains the order of several steps.
 */
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Styles/AnnotationColorPreset.h"
#include "Annotation/Tools/AnnotationInteractionEffects.h"
#include "Annotation/Tools/AnnotationInteractionOrchestrator.h"
#include "Annotation/Tools/ArrowToolHandler.h"
#include "Annotation/Tools/NumberToolHandler.h"
#include "Annotation/Tools/PixelateToolHandler.h"
#include "Annotation/Tools/RectangleToolHandler.h"
#include "Annotation/Tools/TextToolHandler.h"
#include "Utilities/RectRules.h"
#include "support/FakeAnnotationInteractionEffects.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {


using FakeEffects = FakeAnnotationInteractionEffects;

// GoogleTest builds a new fixture for each test, so no document or counter carries over from one
// to the next.
class AnnotationInteractionOrchestratorTest : public ::testing::Test
{
protected:
    // The two calls together stand for a tool switch. Tests rely on the pair to commit open text
    // and to cancel an option-drag in progress.
    void useTool(std::shared_ptr<AnnotationToolHandler> tool)
    {
        orchestrator.setCurrentToolHandler(std::move(tool));
        orchestrator.handleToolChanged();
    }
    // Presses and releases at one point with no drag between. The trailing true lets the press act
    // on the canvas; APressInTheBackgroundMarginDrawsNothing passes false instead.
    void click(QPointF point, bool shift = false, bool option = false)
    {
        orchestrator.mouseDown(point, 1, shift, option, true);
        orchestrator.mouseUp(point, shift, option);
    }
    // Sends a single drag event straight to the end point, so a distance limit is judged on the
    // full length at once.
    void dragGesture(QPointF from, QPointF to, bool option = false)
    {
        orchestrator.mouseDown(from, 1, false, option, true);
        orchestrator.mouseDragged(to, false, option);
        orchestrator.mouseUp(to, false, option);
    }
    // Adding records an undo step, so tests that count steps read the log size after this call.
    // The returned pointer is the object held by the document, so its rect() shows later moves and
    // undos.
    std::shared_ptr<RectangleAnnotation> addRectangle(const QRectF& rect, bool filled = false)
    {
        auto shape = std::make_shared<RectangleAnnotation>(rect, systemRed, 3, filled);
        orchestrator.mutableDocument().add({shape});
        return shape;
    }
    const AnnotationDocument& document() const { return orchestrator.document(); }
    // Captures the shapes' state at this moment. The document holds shared pointers to shapes that
    // a drag changes in place, so comparing two annotation lists would miss a move.
    QList<AnnotationStateCapture> states() const
    {
        QList<AnnotationStateCapture> captures;
        for (const AnnotationPtr& annotation : document().annotations)
            captures.append(AnnotationStateCapture::capture(*annotation));
        return captures;
    }

    // Declared before the orchestrator, which takes its address: members are built in this order
    // and destroyed in reverse, so the fake outlives its user.
    FakeEffects effects;
    AnnotationInteractionOrchestrator orchestrator{&effects};
};

TEST_F(AnnotationInteractionOrchestratorTest, AClickOnEmptyCanvasFirstOnlyClearsTheSelection)
{
    useTool(std::make_shared<RectangleToolHandler>());
    const auto shape = addRectangle({0, 0, 50, 50}, true);
    // The selection has to come after the tool choice. One left from before it would not hold back
    // the first drag, as TheFirstDragAfterChoosingAToolDraws shows.
    orchestrator.selectAnnotations({shape->id()});
    dragGesture({200, 200}, {260, 260});
    EXPECT_EQ(document().annotations.size(), 1);
    EXPECT_TRUE(document().selectedIDs.isEmpty());
    // The same gesture with nothing selected now draws, from 200 to 260 on both axes, hence 60 by
    // 60.
    dragGesture({200, 200}, {260, 260});
    ASSERT_EQ(document().annotations.size(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<RectangleAnnotation>(document().annotations.last())->rect(),
              QRectF(200, 200, 60, 60));
}

TEST_F(AnnotationInteractionOrchestratorTest, APressInTheBackgroundMarginDrawsNothing)
{
    useTool(std::make_shared<RectangleToolHandler>());
    // The final false marks the press as outside the drawable area, and the drag and release after
    // it must be ignored as well.
    orchestrator.mouseDown({-20, -20}, 1, false, false, false);
    orchestrator.mouseDragged({-5, 30}, false, false);
    orchestrator.mouseUp({-5, 30}, false, false);
    EXPECT_TRUE(document().annotations.isEmpty());
}

TEST_F(AnnotationInteractionOrchestratorTest, AShapeDraggedFromOutsideTheImageStartsAtItsNearestEdge)
{
    const QRectF image(0, 0, 400, 300);
    // Passes the image bounds with the press and adds a halfway drag event, so the clamped start
    // has to hold while the pointer moves on.
    const auto gesture = [&](QPointF from, QPointF to) {
        orchestrator.mouseDown(from, 1, false, false, true, image);
        orchestrator.mouseDragged(QPointF((from.x() + to.x()) / 2, (from.y() + to.y()) / 2), false, false);
        orchestrator.mouseDragged(to, false, false);
        orchestrator.mouseUp(to, false, false);
    };
    useTool(std::make_shared<RectangleToolHandler>());
    // The start clamps to (0, 250). Dragging up to (100, 180) then spans x 0 to 100 and y 180 to
    // 250, which is 100 by 70.
    gesture({-20, 250}, {100, 180});
    ASSERT_EQ(document().annotations.size(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<RectangleAnnotation>(document().annotations.last())->rect(),
              QRectF(0, 180, 100, 70));

    useTool(std::make_shared<ArrowToolHandler>());
    orchestrator.deselect();
    gesture({430, -40}, {300, 100});  // beyond the top-right corner
    ASSERT_EQ(document().annotations.size(), 2);
    const auto arrow = std::dynamic_pointer_cast<ArrowAnnotation>(document().annotations.last());
    ASSERT_TRUE(arrow);
    // Both coordinates clamp on their own: 430 becomes 400 and -40 becomes 0. The end point is
    // inside the image and stays as given.
    EXPECT_EQ(arrow->startPoint(), QPointF(400, 0));
    EXPECT_EQ(arrow->endPoint(), QPointF(300, 100));

    // A click outside, or a drag that stays outside along one edge, makes nothing; nor does a marker's click.
    orchestrator.deselect();
    gesture({-30, 100}, {-30, 100});
    gesture({-30, 100}, {-10, 104});
    EXPECT_EQ(document().annotations.size(), 2);
    useTool(std::make_shared<NumberToolHandler>());
    gesture({-30, 100}, {-30, 100});
    EXPECT_EQ(document().annotations.size(), 2);
    click({30, 100});
    EXPECT_EQ(document().annotations.size(), 3) << "inside, a click places a marker";
}

TEST_F(AnnotationInteractionOrchestratorTest, OptionDragCopiesOnlyPastThreePoints)
{
    useTool(std::make_shared<ArrowToolHandler>());
    const auto shape = addRectangle({0, 0, 50, 50}, true);
    const qsizetype stepsBefore = document().editLog.undoStack().size();

    // The press lands inside the filled shape, so the gesture moves that shape although the arrow
    // tool is active.
    dragGesture({25, 25}, {28, 25}, true);  // exactly 3.0: a move, no copy
    EXPECT_EQ(document().annotations.size(), 1);
    EXPECT_EQ(shape->rect(), QRectF(3, 0, 50, 50));

    // A distance of 28.01 - 25 = 3.01 passes the limit. The copy appears during the drag, not at
    // release, and takes over both the movement and the selection.
    orchestrator.mouseDown({25, 25}, 1, false, true, true);
    orchestrator.mouseDragged({28.01, 25}, false, true);
    ASSERT_EQ(document().annotations.size(), 2);
    EXPECT_EQ(shape->rect(), QRectF(3, 0, 50, 50));  // the original is back at its start
    const AnnotationPtr copy = document().annotations.last();
    EXPECT_EQ(document().selectedIDs, QSet<QUuid>{copy->id()});

    // Releasing option removes the copy and the original follows again; pressing it copies anew.
    orchestrator.optionKeyChanged(false);
    EXPECT_EQ(document().annotations.size(), 1);
    orchestrator.optionKeyChanged(true);
    // The original began this gesture at x 3, so a drag of 45 - 25 = 20 puts the copy at 23.
    orchestrator.mouseDragged({45, 25}, false, true);
    orchestrator.mouseUp({45, 25}, false, true);
    ASSERT_EQ(document().annotations.size(), 2);
    EXPECT_EQ(shape->rect(), QRectF(3, 0, 50, 50));
    EXPECT_EQ(std::dynamic_pointer_cast<RectangleAnnotation>(document().annotations.last())->rect(), QRectF(23, 0, 50, 50));
    // The copy that was dropped when option was released leaves no step behind.
    EXPECT_EQ(document().editLog.undoStack().size(), stepsBefore + 2);  // the move, then one add

    // Undo takes back the add alone, so the original keeps the 3 points from the earlier move.
    orchestrator.undo();
    EXPECT_EQ(document().annotations, AnnotationList{shape});
    EXPECT_EQ(shape->rect(), QRectF(3, 0, 50, 50));
}

TEST_F(AnnotationInteractionOrchestratorTest, HistoryCommandsWaitForThePointerGesture)
{
    useTool(std::make_shared<ArrowToolHandler>());
    const auto shape = addRectangle({0, 0, 50, 50}, true);
    const QList<AnnotationStateCapture> before = states();
    orchestrator.mouseDown({25, 25}, 1, false, false, true);
    orchestrator.mouseDragged({45, 45}, false, false);
    // While the button is down these commands report false and change nothing, so the release
    // still lands the full move of 20 on both axes.
    EXPECT_FALSE(orchestrator.undo());
    EXPECT_FALSE(orchestrator.redo());
    EXPECT_FALSE(orchestrator.duplicateSelection());
    orchestrator.mouseUp({45, 45}, false, false);
    EXPECT_EQ(shape->rect(), QRectF(20, 20, 50, 50));

    EXPECT_TRUE(orchestrator.undo());
    // Compared by captured state, because the list holds the same shape object before and after
    // the move.
    EXPECT_EQ(states(), before);
    const QList<AnnotationStateCapture> undone = states();
    EXPECT_TRUE(orchestrator.redo());
    EXPECT_EQ(shape->rect(), QRectF(20, 20, 50, 50));
    EXPECT_TRUE(orchestrator.undo());
    EXPECT_EQ(states(), undone);
}

TEST_F(AnnotationInteractionOrchestratorTest, DuplicateOffsetsTheCopiesAndUndoesInOneStep)
{
    const auto a = addRectangle({0, 0, 10, 10});
    const auto b = addRectangle({50, 50, 10, 10});
    orchestrator.selectAnnotations({a->id(), b->id()});
    ASSERT_TRUE(orchestrator.duplicateSelection());
    ASSERT_EQ(document().annotations.size(), 4);
    // Copies go after the originals in the same order, so index 2 is the copy of a, shifted by 12
    // on both axes. The selection passes to the copies.
    EXPECT_EQ(std::dynamic_pointer_cast<RectangleAnnotation>(document().annotations[2])->rect(), QRectF(12, 12, 10, 10));
    EXPECT_EQ(document().selectedIDs, (QSet<QUuid>{document().annotations[2]->id(), document().annotations[3]->id()}));
    orchestrator.undo();
    EXPECT_EQ(document().annotations.size(), 2);
}

TEST_F(AnnotationInteractionOrchestratorTest, StylingRecordsAndCoalescesSteps)
{
    const auto unfilled = addRectangle({0, 0, 10, 10});
    const auto filled = addRectangle({20, 0, 10, 10}, true);
    orchestrator.selectAnnotations({unfilled->id(), filled->id()});
    const qsizetype start = document().editLog.undoStack().size();

    // Both shapes start red, so blue and then red are two real changes, and colour steps stay
    // separate even back to back.
    orchestrator.updateSelectedAnnotationColor(systemBlue);
    orchestrator.updateSelectedAnnotationColor(systemRed);
    EXPECT_EQ(document().editLog.undoStack().size(), start + 2);
    // Twenty width changes fold into one step. That step stays apart from the colour step before
    // it, which covers both shapes, while the width reaches the unfilled one alone.
    for (int width = 1; width <= 20; ++width)
        EXPECT_TRUE(orchestrator.updateSelectedAnnotationParameter(width, AnnotationMetricKind::strokeWidth));
    EXPECT_EQ(document().editLog.undoStack().size(), start + 3);
    EXPECT_DOUBLE_EQ(unfilled->lineWidth(), 20);
    EXPECT_DOUBLE_EQ(filled->lineWidth(), 3);  // filled shapes keep their width
    // Neither selected shape is a pixelate shape, so nothing takes the effect and the call reports
    // false.
    EXPECT_FALSE(orchestrator.updateSelectedAnnotationMosaicEffect(AnnotationMosaicEffect::blackOut));

    // A width change right after a colour change on the same shapes merges into it.
    orchestrator.selectAnnotations({unfilled->id()});
    orchestrator.updateSelectedAnnotationColor(systemBlue);
    orchestrator.updateSelectedAnnotationParameter(7, AnnotationMetricKind::strokeWidth);
    // One undo reverts both changes: the width goes from 7 back to 20 and the colour from blue
    // back to red.
    orchestrator.undo();
    EXPECT_EQ(unfilled->color(), systemRed);
    EXPECT_DOUBLE_EQ(unfilled->lineWidth(), 20);
}

TEST_F(AnnotationInteractionOrchestratorTest, SameCropTwiceRecordsNothing)
{
    orchestrator.setCropRect(QRectF(0, 0, 10, 10));
    const int notifications = effects.historyNotifications;
    const qsizetype steps = document().editLog.undoStack().size();
    orchestrator.setCropRect(QRectF(0, 0, 10, 10));
    EXPECT_EQ(effects.historyNotifications, notifications);
    EXPECT_EQ(document().editLog.undoStack().size(), steps);
    orchestrator.undo();
    EXPECT_FALSE(document().cropRect);
    // One check comes from setting the crop and one from undoing it; the repeated crop in between
    // causes none.
    EXPECT_EQ(effects.displayRectChecks, 2);
}

TEST_F(AnnotationInteractionOrchestratorTest, TextCommitOutcomes)
{
    useTool(std::make_shared<TextToolHandler>());
    // The click opens a field in the fake, and writing to that field's text stands in for typing.
    click({10, 10});
    ASSERT_TRUE(effects.openField);
    // Whitespace alone counts as empty. No shape existed yet, so the outcome is discardedEmpty;
    // emptying an existing text gives removed instead.
    effects.openField->text = QStringLiteral(" \n ");
    EXPECT_EQ(orchestrator.commitPendingText(), AnnotationTextCommitOutcome::discardedEmpty());
    EXPECT_TRUE(document().annotations.isEmpty());

    click({10, 10});
    // Leading spaces must survive the commit, even though blank text is treated as empty.
    effects.openField->text = QStringLiteral("  Step one");
    const AnnotationTextCommitOutcome committed = orchestrator.commitPendingText();
    ASSERT_EQ(committed.type, AnnotationTextCommitOutcome::Type::committed);
    // QList::value gives a null pointer when the list is empty, so a missing shape fails the
    // assertion below instead of being read out of range.
    const auto text = std::dynamic_pointer_cast<TextAnnotation>(document().annotations.value(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("  Step one"));
    EXPECT_EQ(document().selectedIDs, QSet<QUuid>{text->id()});

    // Unchanged edit: no step, still committed. Emptied: removed, and one undo brings it back.
    const qsizetype steps = document().editLog.undoStack().size();
    // Needs no click, because the commit above left the text selected. The field opens with the
    // shape's present text, so committing at once changes nothing.
    ASSERT_TRUE(orchestrator.beginEditingSelectedText());
    EXPECT_EQ(orchestrator.commitPendingText(), AnnotationTextCommitOutcome::committed(text->id()));
    EXPECT_EQ(document().editLog.undoStack().size(), steps);
    ASSERT_TRUE(orchestrator.beginEditingSelectedText());
    effects.openField->text.clear();
    EXPECT_EQ(orchestrator.commitPendingText(), AnnotationTextCommitOutcome::removed());
    EXPECT_TRUE(document().annotations.isEmpty());
    orchestrator.undo();
    EXPECT_EQ(document().annotations.size(), 1);
}

TEST_F(AnnotationInteractionOrchestratorTest, AClickThatCommitsTextDoesNotDraw)
{
    useTool(std::make_shared<TextToolHandler>());
    click({10, 10});
    effects.openField->text = QStringLiteral("Hello");
    // This click away from the field ends the edit and is used up by it, so no second field opens
    // although the text tool is active.
    click({300, 300});
    EXPECT_EQ(document().annotations.size(), 1);
    EXPECT_FALSE(effects.openField);
}

// Typing a text and then choosing a drawing tool: the first drag over empty canvas draws (a redaction over a
// password must not be swallowed by the press that ends the text edit). A selection made after choosing the tool
// still takes the first press alone.
TEST_F(AnnotationInteractionOrchestratorTest, TheFirstDragAfterChoosingAToolDraws)
{
    struct Case
    {
        const char* name;
        // A factory, so the handler is created fresh when its case runs.
        std::function<std::shared_ptr<AnnotationToolHandler>()> tool;
        bool textStillOpen;       // the tool is chosen while the text field is open (its commit comes with it)
        bool selectedAfterwards;  // a shape is selected (as the layers list does) after choosing the tool
        // Includes the text shape: 2 means the drag drew, 1 means the press went into clearing the
        // selection.
        qsizetype shapesAfterFirstDrag;
    };
    const Case cases[] = {
        {"pixelate, text open", [] { return std::make_shared<PixelateToolHandler>(); }, true, false, 2},
        {"rectangle, text open", [] { return std::make_shared<RectangleToolHandler>(); }, true, false, 2},
        {"pixelate, text committed first", [] { return std::make_shared<PixelateToolHandler>(); }, false, false, 2},
        {"pixelate, selected afterwards", [] { return std::make_shared<PixelateToolHandler>(); }, false, true, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A separate fake and canvas per case, in place of the fixture's, so text and selection
        // from one case do not reach the next.
        FakeEffects fake;
        AnnotationInteractionOrchestrator canvas(&fake);
        canvas.setCurrentToolHandler(std::make_shared<TextToolHandler>());
        canvas.handleToolChanged();
        canvas.mouseDown({10, 10}, 1, false, false, true);
        canvas.mouseUp({10, 10}, false, false);
        ASSERT_TRUE(fake.openField);
        fake.openField->text = QStringLiteral("password:");
        // This commit selects the text before the tool is chosen, and that selection must not hold
        // back the first drag.
        if (!test.textStillOpen)
            canvas.commitPendingText();
        canvas.setCurrentToolHandler(test.tool());
        canvas.handleToolChanged();
        // Holds in every case: text still open at this point has been committed by the tool
        // change.
        ASSERT_EQ(canvas.document().annotations.size(), 1);
        if (test.selectedAfterwards)
            canvas.selectAnnotations({canvas.document().annotations.first()->id()});

        canvas.mouseDown({200, 200}, 1, false, false, true);
        canvas.mouseDragged({320, 240}, false, false);
        canvas.mouseUp({320, 240}, false, false);
        EXPECT_EQ(canvas.document().annotations.size(), test.shapesAfterFirstDrag);
        EXPECT_TRUE(canvas.document().selectedIDs.isEmpty()) << "the press ended the text's selection too";
        // The next drag draws in every case.
        canvas.mouseDown({200, 300}, 1, false, false, true);
        canvas.mouseDragged({320, 340}, false, false);
        canvas.mouseUp({320, 340}, false, false);
        EXPECT_EQ(canvas.document().annotations.size(), test.shapesAfterFirstDrag + 1);
    }
}

// With no tool chosen the style falls back to the red preset at size 16. The arrow tool then
// supplies its colour, while the size stays the same.
TEST_F(AnnotationInteractionOrchestratorTest, NewTextFieldStyleFollowsTheTool)
{
    EXPECT_EQ(orchestrator.textInputStyle(), (AnnotationTextInputStyle{AnnotationColorPreset(AnnotationColorPreset::red).color(), 16}));
    auto arrow = std::make_shared<ArrowToolHandler>();
    arrow->setColor(systemBlue);
    useTool(arrow);
    EXPECT_EQ(orchestrator.textInputStyle(), (AnnotationTextInputStyle{systemBlue, 16}));
}

TEST_F(AnnotationInteractionOrchestratorTest, DigitsRenumberTheSelectedMarker)
{
    auto marker = std::make_shared<NumberAnnotation>(3, QPointF(10, 10), systemRed, 28, true);
    orchestrator.mutableDocument().add({marker});
    orchestrator.selectAnnotations({marker->id()});
    const qsizetype steps = document().editLog.undoStack().size();

    struct Case
    {
        const char* name;
        // Each key carries its own time, so a pause is tested without waiting.
        QList<std::pair<QString, double>> keys;
        qint64 expected;
    };
    // A gap of 0.3 still joins two digits, while 0.4 starts over. 1 then 2 gives 1 * 10 + 2 = 12.
    // 57 is refused and leaves 5, though the key still counts as handled. The cases share one
    // marker and lie more than 9 apart, so no run reaches into the next case.
    const Case cases[] = {
        {"1 then 2 quickly", {{"1", 10.0}, {"2", 10.2}}, 12},
        {"4 then 7 quickly", {{"4", 20.0}, {"7", 20.3}}, 47},
        {"5 then 7 is refused", {{"5", 30.0}, {"7", 30.1}}, 5},
        {"1, a pause, then 2", {{"1", 40.0}, {"2", 40.4}}, 2},
        {"0", {{"0", 50.0}}, 0},
    };
    for (const Case& test : cases) {
        for (const auto& [digit, time] : test.keys)
            EXPECT_TRUE(orchestrator.handleDigit(digit, time)) << test.name;
        EXPECT_EQ(marker->number(), test.expected) << test.name;
    }
    EXPECT_EQ(document().editLog.undoStack().size(), steps + 1);  // every run coalesces on the same marker
    // A single undo therefore goes back past all the numbers in the table to the original 3.
    orchestrator.undo();
    EXPECT_EQ(marker->number(), 3);
}

TEST_F(AnnotationInteractionOrchestratorTest, DigitsSetTheNextMarkerWithTheNumberTool)
{
    auto tool = std::make_shared<NumberToolHandler>();
    useTool(tool);
    // No marker is selected, so the digit sets the number tool's next value and the view is told
    // of it.
    EXPECT_TRUE(orchestrator.handleDigit(QStringLiteral("9"), 1));
    EXPECT_EQ(tool->nextNumber(), 9);
    EXPECT_EQ(effects.nextNumbers, QList<qint64>{9});
    // Placing the marker uses the 9 and moves the tool on to 10.
    click({40, 40});
    EXPECT_EQ(effects.markerNumbers, QList<qint64>{9});
    EXPECT_EQ(tool->nextNumber(), 10);
    // The click ended the run: the next digit starts a new number.
    EXPECT_TRUE(orchestrator.handleDigit(QStringLiteral("4"), 1.1));
    // Time 1.1 is just 0.1 after the 9, close enough to join it had the click not ended the run.
    EXPECT_EQ(tool->nextNumber(), 4);
}

TEST_F(AnnotationInteractionOrchestratorTest, DigitsWithoutATargetPassOn)
{
    useTool(std::make_shared<ArrowToolHandler>());
    // With no marker selected and a tool that takes no digits, false tells the caller that the key
    // was not used.
    EXPECT_FALSE(orchestrator.handleDigit(QStringLiteral("4"), 1));
    useTool(std::make_shared<NumberToolHandler>());
    // An open text field takes priority: the digit belongs to the typing, although the number tool
    // would accept it otherwise.
    effects.openField = AnnotationTextCommit{};
    EXPECT_FALSE(orchestrator.handleDigit(QStringLiteral("4"), 1));
}

TEST_F(AnnotationInteractionOrchestratorTest, AToolChangeMidOptionDragPutsTheOriginalsBack)
{
    useTool(std::make_shared<ArrowToolHandler>());
    const auto shape = addRectangle({0, 0, 50, 50}, true);
    orchestrator.mouseDown({25, 25}, 1, false, true, true);
    orchestrator.mouseDragged({60, 25}, false, true);
    ASSERT_EQ(document().annotations.size(), 2);
    // The button is still down here. The switch drops the copy and leaves the original at x 0; the
    // list comparison is by pointer, so it must be the same object that remains.
    useTool(std::make_shared<RectangleToolHandler>());
    EXPECT_EQ(document().annotations, AnnotationList{shape});
    EXPECT_EQ(shape->rect(), QRectF(0, 0, 50, 50));
}

TEST_F(AnnotationInteractionOrchestratorTest, DraggingRepaintsOnlyTheMovedArea)
{
    useTool(std::make_shared<ArrowToolHandler>());
    const auto shape = addRectangle({0, 0, 50, 50}, true);
    orchestrator.mouseDown({25, 25}, 1, false, false, true);
    // Drops the redraws caused by the press, and the full redraw count is read after it too, so
    // what follows belongs to the drag alone.
    effects.redrawnRects.clear();
    const int fullBefore = effects.fullRedraws;
    // Must be read before the drag, which moves the shape in place.
    const QRectF before = shape->visualBounds();
    orchestrator.mouseDragged({35, 25}, false, false);
    EXPECT_EQ(effects.fullRedraws, fullBefore);
    ASSERT_EQ(effects.redrawnRects.size(), 1);
    // The negative insets grow both rectangles by 6 on each side. The old bounds belong in the
    // union, or the shape's former place would not be repainted.
    EXPECT_EQ(effects.redrawnRects[0], insetOrNull(before, -6, -6).united(insetOrNull(shape->visualBounds(), -6, -6)));
    orchestrator.mouseUp({35, 25}, false, false);
}

}  // namespace
