/*
 * Checks that a crop or frame change made through AnnotationFrameEditing is logged and announced
 * when something really changed, and neither when nothing did. Each case runs against its own fake
 * effects object, which counts the calls it gets, and its own context, whose document holds the
 * log. A crop change asks for a display rect check, and a background change is reported as such.
 */
#include "Annotation/Interaction/AnnotationFrameEditing.h"
#include "support/FakeAnnotationInteractionEffects.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(AnnotationFrameEditingTest, OnlyAChangeIsRecordedAndTold)
{
    const AnnotationBackgroundStyle style = AnnotationBackgroundStyle::defaultStyle();
    AnnotationBackgroundStyle padded = style;
    padded.padding = style.padding + 10;
    struct Case
    {
        const char* name;
        std::function<void(AnnotationFrameEditing&)> edit;
        int steps;
        int displayRectChecks;  // a frame's own change re-checks the display rect on the canvas's side
        int backgroundChanges;
    };
    const Case cases[] = {
        {"a crop", [](AnnotationFrameEditing& e) { e.setCropRect(QRectF(0, 0, 10, 10)); }, 1, 1, 0},
        {"the same crop twice",
         [](AnnotationFrameEditing& e) {
             e.setCropRect(QRectF(0, 0, 10, 10));
             e.setCropRect(QRectF(0, 0, 10, 10));
         },
         1, 1, 0},
        {"no crop when there is none", [](AnnotationFrameEditing& e) { e.setCropRect(std::nullopt); }, 0, 0, 0},
        {"a frame", [&](AnnotationFrameEditing& e) { e.setBackground(style, false); }, 1, 0, 1},
        {"a frame's padding in one slider run",
         [&](AnnotationFrameEditing& e) {
             // One edit but three reports: the two merging calls differ from the style before
             // them, so each is announced. The run ends at the first style again, yet it began
             // with no background, so its edit remains.
             e.setBackground(style, false);
             e.setBackground(padded, true);
             e.setBackground(style, true);
         },
         1, 0, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FakeAnnotationInteractionEffects effects;
        AnnotationEditingContext context;
        context.effects = &effects;
        AnnotationFrameEditing editing(context);
        test.edit(editing);
        EXPECT_EQ(context.document.editLog.undoStack().size(), test.steps);
        EXPECT_EQ(effects.displayRectChecks, test.displayRectChecks);
        EXPECT_EQ(effects.backgroundChanges, test.backgroundChanges);
    }
}

}  // namespace
