/*
 * Runs the list commands (duplicate, delete, hide, reorder, remove) on a document of three shapes
 * and checks the resulting order, the size of the selection and the undo log. The commands work on
 * the editing context, which holds the document and a pointer to a fake that records
 * notifications. Shapes are written as letters, so that one string shows order, visibility and
 * copies at once.
 */
#include "Annotation/Interaction/AnnotationListEditing.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "support/FakeAnnotationInteractionEffects.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Shapes a, b and c in this order; each command is one undo step.
struct ThreeShapes
{
    // The context keeps a plain pointer to effects, a member of the same object, so a copy of this
    // struct would still point at the original's fake. Declaring effects before context also means
    // that it is destroyed after it.
    ThreeShapes()
    {
        context.effects = &effects;
        context.document.add({a, b, c});
    }
    QString order() const
    {
        QString names;
        for (const AnnotationPtr& shape : context.document.annotations) {
            // Compares pointers, not contents: a copy with the same look still becomes '+', and
            // after an undo the original objects must be back for the string to read "abc".
            if (shape == a)
                names += shape->isHidden() ? 'A' : 'a';
            else if (shape == b)
                names += shape->isHidden() ? 'B' : 'b';
            else if (shape == c)
                names += shape->isHidden() ? 'C' : 'c';
            else
                names += '+';
        }
        return names;
    }

    FakeAnnotationInteractionEffects effects;
    AnnotationEditingContext context;
    AnnotationPtr a = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 10, 10), systemRed, 3, false);
    AnnotationPtr b = std::make_shared<NumberAnnotation>(6, QPointF(40, 40), systemRed, 28, true);
    AnnotationPtr c = std::make_shared<RectangleAnnotation>(QRectF(80, 0, 10, 10), systemRed, 3, false);
};

TEST(AnnotationListEditingTest, CommandsOnTheList)
{
    struct Case
    {
        const char* name;
        bool selectAB;
        std::function<bool(AnnotationListEditing&, ThreeShapes&)> command;
        // States both the result expected from the command and whether it adds an undo step. The
        // lambdas for hide, reorder and remove return true themselves.
        bool acted;
        QString order;  // lower case shown, upper case hidden, + a copy
        // Hiding keeps the selection, so a and b still count as 2 although a is hidden; removing b
        // from the list also takes it out of the selection and leaves 1.
        int selectedAfter;
    };
    const Case cases[] = {
        {"duplicate", true, [](AnnotationListEditing& e, ThreeShapes&) { return e.duplicateSelection(); }, true, "abc++", 2},
        {"duplicate nothing", false, [](AnnotationListEditing& e, ThreeShapes&) { return e.duplicateSelection(); }, false,
         "abc", 0},
        {"delete", true, [](AnnotationListEditing& e, ThreeShapes&) { return e.deleteSelection(); }, true, "c", 0},
        {"delete nothing", false, [](AnnotationListEditing& e, ThreeShapes&) { return e.deleteSelection(); }, false, "abc",
         0},
        {"hide",
         true,
         [](AnnotationListEditing& e, ThreeShapes& s) {
             e.setHidden(true, {s.a->id(), s.c->id()});
             return true;
         },
         true, "AbC", 2},
        {"reorder",
         true,
         [](AnnotationListEditing& e, ThreeShapes& s) {
             e.reorder({s.c->id(), s.a->id(), s.b->id()});
             return true;
         },
         true, "cab", 2},
        {"remove a selected one",
         true,
         [](AnnotationListEditing& e, ThreeShapes& s) {
             e.remove({s.b->id()});
             return true;
         },
         true, "ac", 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ThreeShapes shapes;
        if (test.selectAB)
            shapes.context.document.selectedIDs = {shapes.a->id(), shapes.b->id()};
        // Taken after the fixture has added its shapes, so that step is not counted for the
        // command.
        const qsizetype steps = shapes.context.document.editLog.undoStack().size();
        AnnotationListEditing editing(shapes.context);
        EXPECT_EQ(test.command(editing, shapes), test.acted);
        EXPECT_EQ(shapes.order(), test.order);
        EXPECT_EQ(shapes.context.document.selectedIDs.size(), test.selectedAfter);
        EXPECT_EQ(shapes.context.document.editLog.undoStack().size(), steps + (test.acted ? 1 : 0));
        // Undo is tried only after a command that acted. Otherwise it would take back the step
        // before it, the adding of the three shapes.
        if (test.acted) {
            shapes.context.document.undo();
            EXPECT_EQ(shapes.order(), "abc");
        }
    }
}

TEST(AnnotationListEditingTest, DuplicatesAreOffsetAndAnnounceTheirMarker)
{
    ThreeShapes shapes;
    shapes.context.document.selectedIDs = {shapes.a->id(), shapes.b->id()};
    ASSERT_TRUE(AnnotationListEditing(shapes.context).duplicateSelection());
    // Copies are appended after the originals at 0 to 2 and keep their relative order: index 3 is
    // the copy of a, index 4 that of b.
    const auto copy = std::dynamic_pointer_cast<RectangleAnnotation>(shapes.context.document.annotations[3]);
    ASSERT_TRUE(copy);
    const double offset = AnnotationListEditing::duplicateOffset;
    // Shape a starts at (0, 0), so the corner of its copy is the offset itself, and the size stays
    // 10 by 10.
    EXPECT_EQ(copy->rect(), QRectF(offset, offset, 10, 10));
    const auto marker = std::dynamic_pointer_cast<NumberAnnotation>(shapes.context.document.annotations[4]);
    ASSERT_TRUE(marker);
    // Two shapes were copied but one number is announced, that of the marker.
    EXPECT_EQ(shapes.effects.markerNumbers, QList<qint64>{marker->number()});
}

}  // namespace
