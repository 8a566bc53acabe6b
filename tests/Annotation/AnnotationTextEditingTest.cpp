/*
 * Follows a text field from opening to commit. A click of the text tool, or a request to edit an
 * existing text, opens a field in the fake effects; the test writes into that field, and
 * commitPending() turns its content into a change of the document, its selection and its undo
 * stack. The editing object works on the context it was given, so tool and document are set up
 * there and the results are read back from there.
 */
#include "Annotation/Interaction/AnnotationTextEditing.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Styles/AnnotationColorPreset.h"
#include "Annotation/Tools/ArrowToolHandler.h"
#include "Annotation/Tools/TextToolHandler.h"
#include "support/FakeAnnotationInteractionEffects.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {

// Wires a text tool, a context and fake effects together for one case. The member order matters:
// editing is constructed from context, so context must be declared before it.
struct TextCanvas
{
    TextCanvas()
    {
        context.effects = &effects;
        context.toolHandler = std::make_shared<TextToolHandler>();
        // The tool has to be in the context before this call, because it is the context's tool
        // that gets listened to.
        editing.listenToTool();
    }
    // A click of the text tool opens an empty field there.
    void clickWithTextTool(const QPointF& point)
    {
        context.toolHandler->mouseDown(point);
        context.toolHandler->mouseUp(point);
    }

    FakeAnnotationInteractionEffects effects;
    AnnotationEditingContext context;
    AnnotationTextEditing editing{context};
};

TEST(AnnotationTextEditingTest, WhatTheFieldHoldsDecidesTheOutcome)
{
    using Type = AnnotationTextCommitOutcome::Type;
    struct Case
    {
        const char* name;
        bool existing;  // the field edits "Step one"
        QString typed;
        Type outcome;
        qsizetype texts;
        int steps;
    };
    // The last number is the count of undo steps. Committing unchanged text records none, and
    // neither does dropping a new blank field, whereas emptying an existing text removes it in one
    // undoable step.
    const Case cases[] = {
        {"new, blank", false, QStringLiteral(" \n "), Type::discardedEmpty, 0, 0},
        {"new, typed", false, QStringLiteral("  Hello"), Type::committed, 1, 1},
        {"existing, unchanged", true, QStringLiteral("Step one"), Type::committed, 1, 0},
        {"existing, changed", true, QStringLiteral("Step two"), Type::committed, 1, 1},
        {"existing, emptied", true, QString(), Type::removed, 0, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TextCanvas canvas;
        if (test.existing) {
            const auto text = std::make_shared<TextAnnotation>("Step one", QPointF(10, 40), 16, systemRed, std::nullopt);
            // The text is put straight into the document, bypassing the edit log, so the undo
            // stack starts empty and counts only what the commit adds.
            canvas.context.document.annotations.append(text);
            // beginEditingSelected() finds its text through the selection, so the text must be
            // selected first.
            canvas.context.document.selectedIDs = {text->id()};
            ASSERT_TRUE(canvas.editing.beginEditingSelected());
        } else {
            canvas.clickWithTextTool({10, 10});
        }
        ASSERT_TRUE(canvas.effects.openField);
        canvas.effects.openField->text = test.typed;
        EXPECT_EQ(canvas.editing.commitPending().type, test.outcome);
        // The field closes whatever the outcome, including when nothing was kept.
        EXPECT_FALSE(canvas.effects.openField);
        ASSERT_EQ(canvas.context.document.annotations.size(), test.texts);
        EXPECT_EQ(canvas.context.document.editLog.undoStack().size(), test.steps);
        if (test.texts) {
            const auto text = std::dynamic_pointer_cast<TextAnnotation>(canvas.context.document.annotations.first());
            // The text is stored as typed: the two leading spaces of "  Hello" survive, although
            // whitespace alone counts as empty.
            EXPECT_EQ(text->text(), test.typed);
            EXPECT_EQ(canvas.context.document.selectedIDs, QSet<QUuid>{text->id()});
        } else {
            EXPECT_TRUE(canvas.context.document.selectedIDs.isEmpty());
        }
    }
}

TEST(AnnotationTextEditingTest, ADoubleClickOpensTheTextUnderIt)
{
    struct Case
    {
        const char* name;
        QPointF point;
        bool covered;  // a filled rectangle lies over the text
        bool opens;
    };
    // The text is placed at x = 10, so x = 4 lies 6 to its left and still hits. Under a shape the
    // same point that opened the text in the first case opens nothing, because the annotation
    // appended later lies on top and takes the click.
    const Case cases[] = {
        {"on the text", {20, 30}, false, true},
        {"just beside the text", {4, 30}, false, true},
        {"far from the text", {300, 300}, false, false},
        {"on the text under a shape", {20, 30}, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TextCanvas canvas;
        const auto text = std::make_shared<TextAnnotation>("Step one", QPointF(10, 40), 16, systemRed, std::nullopt);
        canvas.context.document.annotations.append(text);
        if (test.covered)
            canvas.context.document.annotations.append(
                std::make_shared<RectangleAnnotation>(QRectF(0, 0, 200, 100), systemRed, 3, true));
        // The return value, the open field and the selection must agree; a refused click leaves
        // the text unselected.
        EXPECT_EQ(canvas.editing.beginEditingAt(test.point), test.opens);
        EXPECT_EQ(canvas.effects.openField.has_value(), test.opens);
        EXPECT_EQ(canvas.context.document.selectedIDs.contains(text->id()), test.opens);
    }
}

TEST(AnnotationTextEditingTest, ANewFieldTakesTheToolsStyle)
{
    AnnotationEditingContext context;
    AnnotationTextEditing editing(context);
    // Without a tool the style falls back to preset red at size 16.
    EXPECT_EQ(editing.inputStyle(), (AnnotationTextInputStyle{AnnotationColorPreset(AnnotationColorPreset::red).color(), 16}));
    auto arrow = std::make_shared<ArrowToolHandler>();
    arrow->setColor(systemBlue);
    context.toolHandler = arrow;
    // A tool other than the text tool lends its colour but has no font size, so 16 stays. The same
    // editing object sees the new tool, so the style is read from the context at each call.
    EXPECT_EQ(editing.inputStyle(), (AnnotationTextInputStyle{systemBlue, 16}));
    auto text = std::make_shared<TextToolHandler>();
    const AnnotationColor green = AnnotationColor::fromRgb255(0, 200, 0);
    text->setColor(green);
    text->setFontSize(30);
    context.toolHandler = text;
    EXPECT_EQ(editing.inputStyle(), (AnnotationTextInputStyle{green, 30}));
}

}  // namespace
