/*
 * Checks what a history step does besides changing the document: which shapes stay selected and
 * which notifications reach the canvas. Each case edits a fresh document, selects two shapes, runs
 * undo, or undo followed by redo, and compares the fake's counters. The edits go straight to the
 * document, so the counts come from the stepping alone.
 */
#include "Annotation/Interaction/AnnotationHistoryStepping.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "support/FakeAnnotationInteractionEffects.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(AnnotationHistorySteppingTest, EachStepTellsTheCanvasWhatChanged)
{
    struct Case
    {
        const char* name;
        std::function<void(AnnotationDocument&, const AnnotationPtr&)> edit;
        bool undo;  // else: undo, then redo
        bool stepped;
        // Refers to the edited shape; the kept one must stay selected in every case.
        bool stillSelected;
        // Counts add up over the whole run, so a redo case includes its undo: 1 for undoing a
        // crop, 2 for undoing and redoing it.
        int displayRectChecks;
        int backgroundChanges;
    };
    const auto nothing = [](AnnotationDocument&, const AnnotationPtr&) {};
    const auto add = [](AnnotationDocument& document, const AnnotationPtr& shape) { document.add({shape}); };
    // The shape is there before the step and stays.
    const auto crop = [](AnnotationDocument& document, const AnnotationPtr& shape) {
        document.annotations.append(shape);
        document.setCropRect(QRectF(0, 0, 20, 20));
    };
    const auto frame = [](AnnotationDocument& document, const AnnotationPtr& shape) {
        document.annotations.append(shape);
        document.setBackground(AnnotationBackgroundStyle::defaultStyle(), false);
    };
    // In the first case the shape is not in the document at all, yet its id stays selected,
    // because a step that does nothing must not touch the selection. Redoing an add brings the
    // shape back without selecting it again.
    const Case cases[] = {
        {"undo with nothing to undo: the selection stays as it was", nothing, true, false, true, 0, 0},
        {"undo an added shape", add, true, true, false, 0, 0},
        {"redo an added shape", add, false, true, false, 0, 0},
        {"undo a crop", crop, true, true, true, 1, 0},
        {"redo a crop", crop, false, true, true, 2, 0},
        {"undo a frame", frame, true, true, true, 0, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FakeAnnotationInteractionEffects effects;
        AnnotationEditingContext context;
        context.effects = &effects;
        const auto kept = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 10, 10), systemRed, 3, false);
        context.document.annotations.append(kept);  // not recorded
        const auto shape = std::make_shared<RectangleAnnotation>(QRectF(20, 0, 10, 10), systemRed, 3, false);
        test.edit(context.document, shape);
        // Set after the edit, so both ids are selected whatever the edit did.
        context.document.selectedIDs = {kept->id(), shape->id()};
        AnnotationHistoryStepping history(context);

        bool stepped = history.undo();
        if (!test.undo)
            stepped = history.redo();
        EXPECT_EQ(stepped, test.stepped);
        EXPECT_EQ(context.document.selectedIDs.contains(shape->id()), test.stillSelected)
            << "a step keeps the selection to shapes that exist";
        EXPECT_TRUE(context.document.selectedIDs.contains(kept->id()));
        EXPECT_EQ(effects.displayRectChecks, test.displayRectChecks);
        EXPECT_EQ(effects.backgroundChanges, test.backgroundChanges);
        // One notification per step that happened.
        EXPECT_EQ(effects.historyNotifications, test.undo ? int(test.stepped) : 2);
    }
}

}  // namespace
