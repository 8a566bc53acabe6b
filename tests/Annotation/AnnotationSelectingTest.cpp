/*
 * Presses on a canvas with two squares and checks the selection and the interaction that result.
 * The move tool and the drawing tools enter through different methods: the first always deals with
 * the press itself, the second reports whether a shape was hit. Both write to the shared editing
 * context, where the tests read the selection and the running interaction. The last test selects
 * and clears by command, without a pointer.
 */
#include "Annotation/Editing/AnnotationHandles.h"
#include "Annotation/Interaction/AnnotationSelecting.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "support/FakeAnnotationInteractionEffects.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {

// Two filled squares side by side: a at (0,0)-(50,50), b at (100,0)-(150,50).
struct TwoSquares
{
    TwoSquares()
    {
        context.effects = &effects;
        context.document.add({a, b});
    }
    // Builds a selection from letters, so that the cases can state it as "a", "ab" or "" before
    // any shape exists.
    QSet<QUuid> ids(const QString& names) const
    {
        QSet<QUuid> result;
        if (names.contains('a'))
            result.insert(a->id());
        if (names.contains('b'))
            result.insert(b->id());
        return result;
    }
    // The centre of the only selected shape's bottom-right corner handle.
    QPointF cornerHandleOf(const AnnotationPtr& shape) const
    {
        // Asks for the handles as they are laid out around the selection bounds instead of
        // assuming the corner at (50, 50), so the press hits the handle wherever the layout puts
        // it.
        for (const AnnotationHandle& handle : AnnotationHandles::handles(*shape, shape->selectionBounds())) {
            if (handle.kind == AnnotationHandleKind::corner(AnnotationResizeHandle::bottomRight))
                return handle.rect.center();
        }
        return {};
    }

    FakeAnnotationInteractionEffects effects;
    AnnotationEditingContext context;
    // Filled, so that presses at the centres, (25, 25) and (125, 25), hit the squares without
    // their being selected.
    std::shared_ptr<RectangleAnnotation> a = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 50, 50), systemRed, 3, true);
    std::shared_ptr<RectangleAnnotation> b = std::make_shared<RectangleAnnotation>(QRectF(100, 0, 50, 50), systemRed, 3, true);
};

enum class PressStarted { none, moving, resizing, marquee };

// Reduces an interaction to a value that the case tables can name. Kinds not asked for here also
// come out as none.
PressStarted pressStarted(const AnnotationInteraction& interaction)
{
    if (interaction.as<AnnotationInteraction::Moving>())
        return PressStarted::moving;
    if (interaction.as<AnnotationInteraction::ResizingRect>())
        return PressStarted::resizing;
    if (interaction.as<AnnotationInteraction::Marquee>())
        return PressStarted::marquee;
    return PressStarted::none;
}

// With Shift a press changes the selection but starts no drag. Without it, pressing one of several
// selected shapes keeps them all, so the group can be moved together.
TEST(AnnotationSelectingTest, APressWithTheMoveTool)
{
    struct Case
    {
        const char* name;
        QString selectedBefore;
        QPointF point;
        bool shift;
        QString selectedAfter;
        PressStarted started;
    };
    // The points are the centres of the squares and (75, 200), well below both.
    const Case cases[] = {
        {"on a shape selects it", "", {25, 25}, false, "a", PressStarted::moving},
        {"on another shape replaces the selection", "a", {125, 25}, false, "b", PressStarted::moving},
        {"shift on another shape adds it", "a", {125, 25}, true, "ab", PressStarted::none},
        {"shift on a selected shape removes it", "ab", {125, 25}, true, "a", PressStarted::none},
        {"on one of several selected moves them all", "ab", {25, 25}, false, "ab", PressStarted::moving},
        {"on empty canvas starts a marquee", "a", {75, 200}, false, "", PressStarted::marquee},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TwoSquares canvas;
        canvas.context.document.selectedIDs = canvas.ids(test.selectedBefore);
        AnnotationSelecting(canvas.context).pressWithMoveTool(test.point, test.shift);
        EXPECT_EQ(canvas.context.document.selectedIDs, canvas.ids(test.selectedAfter));
        EXPECT_EQ(pressStarted(canvas.context.interaction()), test.started);
        // Exactly one full redraw for each press, also when the selection stays the same or only a
        // marquee starts.
        EXPECT_EQ(canvas.effects.fullRedraws, 1);
    }
}

TEST(AnnotationSelectingTest, APressWithADrawingTool)
{
    struct Case
    {
        const char* name;
        QString selectedBefore;
        bool onHandle;  // the press is on the bottom-right handle of a
        QPointF point;
        bool hit;
        QString selectedAfter;
        PressStarted started;
    };
    // The last case differs from the move tool: empty canvas leaves the selection alone and starts
    // nothing, and the false result tells the caller that no shape took the press.
    const Case cases[] = {
        {"on the selected shape's handle resizes it", "a", true, {}, true, "a", PressStarted::resizing},
        {"on the selected shape moves it", "a", false, {25, 25}, true, "a", PressStarted::moving},
        {"on an unselected shape selects and moves it", "a", false, {125, 25}, true, "b", PressStarted::moving},
        {"on empty canvas hits nothing", "a", false, {75, 200}, false, "a", PressStarted::none},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TwoSquares canvas;
        canvas.context.document.selectedIDs = canvas.ids(test.selectedBefore);
        // The handle's position is known only once the shapes exist, so the table sets a flag and
        // leaves its point empty for that case.
        const QPointF point = test.onHandle ? canvas.cornerHandleOf(canvas.a) : test.point;
        EXPECT_EQ(AnnotationSelecting(canvas.context).pressOnShape(point), test.hit);
        EXPECT_EQ(canvas.context.document.selectedIDs, canvas.ids(test.selectedAfter));
        EXPECT_EQ(pressStarted(canvas.context.interaction()), test.started);
    }
}

TEST(AnnotationSelectingTest, SelectAndClearByCommand)
{
    TwoSquares canvas;
    AnnotationSelecting selecting(canvas.context);
    // Puts a half-typed number in place, so that the check after select() can show it being
    // dropped. Without that, a digit typed next could be joined to one meant for the earlier
    // marker.
    canvas.context.numberEditBuffer = AnnotationEditingContext::NumberBuffer{};
    // The random id belongs to no shape in the document. It has to be filtered out, or the
    // selection would count three entries for two squares.
    selecting.select(canvas.ids("ab") + QSet<QUuid>{QUuid::createUuid()});
    EXPECT_EQ(canvas.context.document.selectedIDs, canvas.ids("ab")) << "ids of no shape are dropped";
    EXPECT_EQ(canvas.effects.lastSelection.size(), 2);
    EXPECT_FALSE(canvas.context.numberEditBuffer) << "a new selection ends the typed number";
    // Returns whether there was anything to clear: true with two shapes selected, false on the
    // second call, when the selection is already empty.
    EXPECT_TRUE(selecting.clear());
    EXPECT_TRUE(canvas.context.document.selectedIDs.isEmpty());
    EXPECT_TRUE(canvas.effects.lastSelection.isEmpty());
    EXPECT_FALSE(selecting.clear()) << "nothing left to clear";
}

}  // namespace
