/*
 * Feeds digits with explicit times to the number typing and checks where they end up: in the
 * selected marker, in the next number of the number tool, or nowhere, so that the key is free for
 * other uses. Passing the time as an argument lets the pauses be tested without waiting. The fake
 * effects record each announced number, and the document's undo log shows how the keys are
 * grouped.
 */
#include "Annotation/Interaction/AnnotationNumberTyping.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Tools/ArrowToolHandler.h"
#include "Annotation/Tools/NumberToolHandler.h"
#include "support/FakeAnnotationInteractionEffects.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {

using TimedDigits = QList<std::pair<QString, double>>;

// A digit joins the one before it if it follows soon enough: a gap of 0.3 makes 4 and 7 into 47,
// while a gap of 0.4 starts over and gives 2 instead of 12. A number that would grow too large,
// such as 57, is refused and the 5 stays.
TEST(AnnotationNumberTypingTest, DigitsRenumberTheSelectedMarker)
{
    struct Case
    {
        const char* name;
        TimedDigits keys;
        qint64 expected;
    };
    const Case cases[] = {
        {"one digit", {{"7", 1.0}}, 7},
        {"1 then 2 quickly", {{"1", 1.0}, {"2", 1.2}}, 12},
        {"4 then 7 at the window's end", {{"4", 1.0}, {"7", 1.3}}, 47},
        {"5 then 7 is refused", {{"5", 1.0}, {"7", 1.1}}, 5},
        {"1, a pause, then 2", {{"1", 1.0}, {"2", 1.4}}, 2},
        {"0", {{"0", 1.0}}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FakeAnnotationInteractionEffects effects;
        AnnotationEditingContext context;
        context.effects = &effects;
        const auto marker = std::make_shared<NumberAnnotation>(3, QPointF(10, 10), systemRed, 28, true);
        context.document.add({marker});
        context.document.selectedIDs = {marker->id()};
        AnnotationNumberTyping typing(context);
        // The refused digit counts as handled too, so it does not fall through to another
        // shortcut.
        for (const auto& [digit, time] : test.keys)
            EXPECT_TRUE(typing.handleDigit(digit, time));
        EXPECT_EQ(marker->number(), test.expected);
        EXPECT_EQ(effects.markerNumbers.value(effects.markerNumbers.size() - 1), test.expected);
        // This holds for the case with the pause as well: the number starts afresh there, but both
        // digits share one undo step, and a single undo brings back the 3.
        EXPECT_EQ(context.document.editLog.undoStack().size(), 2) << "the add, then one step for the run";
        context.document.undo();
        EXPECT_EQ(marker->number(), 3);
    }
}

// The selection decides first. One selected marker takes the digit whatever the tool; the number
// tool receives it when nothing is selected; an open text field keeps digits out of both.
TEST(AnnotationNumberTypingTest, WhereADigitGoes)
{
    enum class Target { passesOn, selectedMarker, nextMarker };
    struct Case
    {
        const char* name;
        bool numberTool;
        QString selected;  // "m" a marker, "r" a rectangle, "mr" both, "" nothing
        bool textFieldOpen;
        Target target;
    };
    const Case cases[] = {
        {"marker selected", false, "m", false, Target::selectedMarker},
        {"marker selected, number tool", true, "m", false, Target::selectedMarker},
        {"nothing selected, number tool", true, "", false, Target::nextMarker},
        {"nothing selected, other tool", false, "", false, Target::passesOn},
        {"rectangle selected, number tool", true, "r", false, Target::passesOn},
        {"two selected", true, "mr", false, Target::passesOn},
        {"text field open", true, "", true, Target::passesOn},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FakeAnnotationInteractionEffects effects;
        AnnotationEditingContext context;
        context.effects = &effects;
        const auto marker = std::make_shared<NumberAnnotation>(3, QPointF(10, 10), systemRed, 28, true);
        const auto rectangle = std::make_shared<RectangleAnnotation>(QRectF(50, 50, 10, 10), systemRed, 3, false);
        context.document.add({marker, rectangle});
        if (test.selected.contains('m'))
            context.document.selectedIDs.insert(marker->id());
        if (test.selected.contains('r'))
            context.document.selectedIDs.insert(rectangle->id());
        // Created even when the arrow tool is installed, so that its next number can be checked in
        // each case.
        auto numberTool = std::make_shared<NumberToolHandler>();
        // The cast gives both branches a common type; pointers to two different handlers would not
        // convert to one another.
        context.toolHandler = test.numberTool ? std::shared_ptr<AnnotationToolHandler>(numberTool)
                                              : std::make_shared<ArrowToolHandler>();
        // A field with default contents is enough, since what counts here is that one is open.
        if (test.textFieldOpen)
            effects.openField = AnnotationTextCommit{};

        EXPECT_EQ(AnnotationNumberTyping(context).handleDigit(QStringLiteral("9"), 1), test.target != Target::passesOn);
        // The digit may reach one target at most. The marker goes from 3 to 9 or stays, and the
        // next number goes from 1 to 9 or stays.
        EXPECT_EQ(marker->number(), test.target == Target::selectedMarker ? 9 : 3);
        EXPECT_EQ(numberTool->nextNumber(), test.target == Target::nextMarker ? 9 : 1);
        // Changes of the next number are announced separately from those of a marker, so this list
        // stays empty when the marker took the digit.
        EXPECT_EQ(effects.nextNumbers, test.target == Target::nextMarker ? QList<qint64>{9} : QList<qint64>{});
    }
}

TEST(AnnotationNumberTypingTest, CopiesAnnounceTheirHighestMarker)
{
    struct Case
    {
        const char* name;
        QList<qint64> markers;
        QList<qint64> announced;
    };
    const Case cases[] = {
        {"no marker", {}, {}},
        {"one", {4}, {4}},
        {"several", {2, 9, 5}, {9}},
    };
    for (const Case& test : cases) {
        FakeAnnotationInteractionEffects effects;
        AnnotationEditingContext context;
        context.effects = &effects;
        // A rectangle leads the list, so shapes without a number have to be skipped, and the case
        // without markers still has a copy in it.
        AnnotationList copies{std::make_shared<RectangleAnnotation>(QRectF(0, 0, 10, 10), systemRed, 3, false)};
        for (qint64 number : test.markers)
            copies.append(std::make_shared<NumberAnnotation>(number, QPointF(10, 10), systemRed, 28, true));
        // One announcement for the whole batch, and by value, not by position: 2, 9, 5 gives 9
        // although 5 comes last.
        AnnotationNumberTyping::announceHighestMarker(context, copies);
        EXPECT_EQ(effects.markerNumbers, test.announced) << test.name;
    }
}

}  // namespace
