/*
 * Checks the rules by which the edit log records, merges, undoes and redoes edits, partly on a
 * bare log and partly through a document. A recorded modification describes a change already made
 * to a shape, as its states before and after. Undo takes the newest edit, reverses it and puts the
 * inverse on the redo stack; redo does the same the other way. With the merging flag set, a new
 * change may join the newest edit, so that a run of small changes becomes one undo step.
 */
#include "Annotation/Editing/AnnotationDocument.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {


AnnotationPtr arrow()
{
    return std::make_shared<ArrowAnnotation>(QPointF(0, 0), QPointF(10, 10), pureRed, 3);
}

// Changes a shape's style channels and returns the modification, as the canvas records it.
AnnotationModification restyle(const AnnotationPtr& shape, const AnnotationStyleChannels& channels)
{
    // The first capture has to be taken before the channels are applied, or undo would have
    // nothing to go back to. The channels are colour, effect and metric in that order; an arrow's
    // metric is its line width.
    const AnnotationStateCapture before = AnnotationStateCapture::capture(*shape);
    shape->applyStyleChannels(channels);
    return {shape, before, AnnotationStateCapture::capture(*shape)};
}

AnnotationBackgroundStyle padded(double padding)
{
    AnnotationBackgroundStyle style = AnnotationBackgroundStyle::defaultStyle();
    style.padding = padding;
    return style;
}

TEST(AnnotationEditLogTest, CoalescedMetricChangesUndoInOneStep)
{
    AnnotationDocument document;
    const AnnotationPtr a = arrow(), b = arrow();
    document.add({a, b});
    const AnnotationStateCapture aBefore = AnnotationStateCapture::capture(*a);

    document.editLog.recordModify({restyle(a, {std::nullopt, std::nullopt, 5}), restyle(b, {std::nullopt, std::nullopt, 5})}, true);
    EXPECT_EQ(document.editLog.undoStack().size(), 2);  // the first change never merges into the add
    // Same two shapes in another order: they are matched by shape, not by position. The merged
    // edit keeps the older before (width 3) and takes the newer after (width 7), so 5 is gone from
    // the history.
    document.editLog.recordModify({restyle(b, {std::nullopt, std::nullopt, 7}), restyle(a, {std::nullopt, std::nullopt, 7})}, true);
    ASSERT_EQ(document.editLog.undoStack().size(), 2);
    const auto* merged = document.editLog.undoStack().last().as<AnnotationEdit::Modify>();
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->changes.size(), 2);
    EXPECT_EQ(merged->changes[1].annotation, a);  // the newer change's order
    EXPECT_EQ(merged->changes[1].before, aBefore);
    EXPECT_EQ(merged->changes[1].after.metricValue, 7);

    ASSERT_TRUE(document.undo());
    EXPECT_EQ(std::static_pointer_cast<ArrowAnnotation>(a)->lineWidth(), 3);
    EXPECT_EQ(std::static_pointer_cast<ArrowAnnotation>(b)->lineWidth(), 3);
}

TEST(AnnotationEditLogTest, CoalescingStartsANewEditWhenTheSetDiffersOrAfterUndo)
{
    AnnotationEditLog log;
    const AnnotationPtr a = arrow(), b = arrow();
    log.recordModify({restyle(a, {std::nullopt, std::nullopt, 5})}, false);
    log.recordModify({restyle(a, {std::nullopt, std::nullopt, 6}), restyle(b, {std::nullopt, std::nullopt, 6})}, true);
    EXPECT_EQ(log.undoStack().size(), 2);  // another set of shapes
    log.recordModify({restyle(a, {pureBlue, std::nullopt, std::nullopt}), restyle(b, {pureBlue, std::nullopt, std::nullopt})}, false);
    EXPECT_EQ(log.undoStack().size(), 3);  // not coalescing

    // A bare log owns no document state, so the caller passes in the list, crop and background
    // that undo may change.
    AnnotationList list = {a, b};
    std::optional<QRectF> crop;
    std::optional<AnnotationBackgroundStyle> background;
    ASSERT_TRUE(log.undo(list, crop, background));
    // The undo leaves two edits, and the newest covers the same shapes a and b, so only the
    // waiting redo entry keeps this change from merging into it.
    log.recordModify({restyle(a, {std::nullopt, std::nullopt, 9}), restyle(b, {std::nullopt, std::nullopt, 9})}, true);
    EXPECT_EQ(log.undoStack().size(), 3);  // after an undo the redo stack was not empty: a new edit
    EXPECT_TRUE(log.redoStack().isEmpty());

    log.recordModify({}, true);
    log.recordModify({}, false);
    EXPECT_EQ(log.undoStack().size(), 3);
}

TEST(AnnotationEditLogTest, CoalescedChangeMergesIntoAMoveOfTheSameShapes)
{
    AnnotationDocument document;
    const AnnotationPtr a = arrow();
    document.add({a});
    const AnnotationStateCapture original = AnnotationStateCapture::capture(*a);
    document.geometryBaseline = {{a, original}};
    a->applyGeometry(a->geometrySnapshot(), {40, 40});
    document.commitGeometryEditIfNeeded();
    // The newest edit is a move, yet the width change joins it, since the set of shapes counts and
    // not what was changed. The stack holds the add and this one edit.
    document.editLog.recordModify({restyle(a, {std::nullopt, std::nullopt, 9})}, true);
    ASSERT_EQ(document.editLog.undoStack().size(), 2);

    ASSERT_TRUE(document.undo());  // reverts both the width and the move
    EXPECT_EQ(AnnotationStateCapture::capture(*a), original);
}

TEST(AnnotationEditLogTest, MergedChangeBackToItsStartStaysRecorded)
{
    AnnotationEditLog log;
    const AnnotationPtr a = arrow();
    log.recordModify({restyle(a, {std::nullopt, std::nullopt, 5})}, false);
    // The width goes from 3 to 5 and back to 3, which merges into an edit from 3 to 3. It stays on
    // the stack, unlike a background run that returns to its start.
    log.recordModify({restyle(a, {std::nullopt, std::nullopt, 3})}, true);
    ASSERT_EQ(log.undoStack().size(), 1);
    const auto& change = log.undoStack().last().as<AnnotationEdit::Modify>()->changes.first();
    EXPECT_EQ(change.before, change.after);
}

TEST(AnnotationEditLogTest, BackgroundRunsMergeAndVanishWhenTheyReturn)
{
    AnnotationDocument document;
    document.setBackground(padded(10), false);
    const qsizetype before = document.editLog.undoStack().size();

    document.setBackground(padded(20), false);
    document.setBackground(padded(30), true);
    document.setBackground(padded(40), true);
    ASSERT_EQ(document.editLog.undoStack().size(), before + 1);
    EXPECT_EQ(document.editLog.undoStack().last(), AnnotationEdit(AnnotationEdit::Background{padded(10), padded(40)}));

    // The run's edit would now go from 10 to 10, so it is removed altogether and the edit from
    // none to 10 is the newest again.
    document.setBackground(padded(10), true);  // back to where the run began
    EXPECT_EQ(document.editLog.undoStack().size(), before);
    EXPECT_EQ(document.background, padded(10));

    document.setBackground(padded(50), true);  // merges into the first background edit (none to 50)
    document.setBackground(padded(60), false);  // never merges
    EXPECT_EQ(document.editLog.undoStack().size(), before + 1);
    EXPECT_EQ(document.editLog.undoStack().last(), AnnotationEdit(AnnotationEdit::Background{padded(50), padded(60)}));

    // Equal old and new values are dropped with either flag.
    document.editLog.recordBackground(padded(1), padded(1), false);
    document.editLog.recordBackground(std::nullopt, std::nullopt, true);
    EXPECT_EQ(document.editLog.undoStack().size(), before + 1);
}

TEST(AnnotationEditLogTest, UndoOfAnAddWhoseShapesAreGone)
{
    AnnotationEditLog log;
    const AnnotationPtr a = arrow();
    // Recording only logs the edit and does not touch a list, so the log can be made to disagree
    // with the list.
    log.record(AnnotationEdit::Add{{{a, 0}}});
    AnnotationList list;  // the shape is not in the list any more
    std::optional<QRectF> crop;
    std::optional<AnnotationBackgroundStyle> background;
    ASSERT_TRUE(log.undo(list, crop, background));
    // Undo logs what it really took out, here nothing, and still counts as done. The redo of that
    // empty removal is then an empty add.
    EXPECT_EQ(log.redoStack().last(), AnnotationEdit(AnnotationEdit::Remove{}));
    ASSERT_TRUE(log.redo(list, crop, background));
    EXPECT_EQ(log.undoStack().last(), AnnotationEdit(AnnotationEdit::Add{}));
    EXPECT_TRUE(list.isEmpty());
}

TEST(AnnotationEditLogTest, ReinsertionClampsIndices)
{
    AnnotationEditLog log;
    const AnnotationPtr a = arrow(), b = arrow(), c = arrow();
    log.record(AnnotationEdit::Remove{{{a, 7}, {b, -3}}});
    AnnotationList list = {c};
    std::optional<QRectF> crop;
    std::optional<AnnotationBackgroundStyle> background;
    ASSERT_TRUE(log.undo(list, crop, background));
    // Shapes go back in ascending index order, with each index limited to the list: b at -3
    // becomes 0 and gives {b, c}, then a at 7 becomes 2, the end. The redo entry holds these real
    // places, not the recorded ones.
    EXPECT_EQ(list, AnnotationList({b, c, a}));
    EXPECT_EQ(log.redoStack().last(), AnnotationEdit(AnnotationEdit::Add{{{b, 0}, {a, 2}}}));
}

TEST(AnnotationEditLogTest, EmptyStacksChangeNothing)
{
    AnnotationDocument document;
    document.annotations = {arrow()};
    const AnnotationList before = document.annotations;
    EXPECT_FALSE(document.undo());
    EXPECT_FALSE(document.redo());
    EXPECT_EQ(document.annotations, before);
}

TEST(AnnotationEditLogTest, RecordingAfterUndoDropsTheRedo)
{
    AnnotationDocument document;
    document.add({arrow()});
    ASSERT_TRUE(document.undo());
    EXPECT_TRUE(document.editLog.canRedo());
    document.add({arrow()});
    EXPECT_FALSE(document.editLog.canRedo());
    EXPECT_FALSE(document.redo());
}

TEST(AnnotationEditLogTest, UndoRedoRoundTripsRestoreEverything)
{
    AnnotationDocument document;
    const auto text = std::make_shared<TextAnnotation>("one", QPointF(5, 5), 16, pureRed, std::nullopt);
    const auto marker = std::make_shared<NumberAnnotation>(1, QPointF(50, 50), pureRed, 28, true);
    const auto redaction = std::make_shared<PixelateAnnotation>(QRectF(0, 0, 30, 30), AnnotationMosaicEffect::pixelate, 12);
    const AnnotationPtr line = arrow();
    document.add({text, marker, redaction, line});

    // A series of edits of every kind.
    const auto modify = [&](const AnnotationPtr& shape, const std::function<void()>& change) {
        // The shape is changed directly and logged afterwards; merging is off, so each call leaves
        // its own undo step.
        const AnnotationStateCapture before = AnnotationStateCapture::capture(*shape);
        change();
        document.editLog.recordModify({{shape, before, AnnotationStateCapture::capture(*shape)}}, false);
    };
    modify(text, [&] { text->setText("two"); });
    modify(marker, [&] { marker->setNumber(12); });
    modify(redaction, [&] { redaction->applyStyleChannels({std::nullopt, AnnotationMosaicEffect::blackOut, std::nullopt}); });
    modify(line, [&] { line->applyStyleChannels({pureBlue, std::nullopt, 8}); });
    document.setHidden(true, {marker->id()});
    document.reorder({line->id(), text->id(), marker->id(), redaction->id()});
    document.setCropRect(QRectF(1, 2, 300, 200));
    document.setBackground(padded(24), false);
    document.remove({text->id()});

    struct State
    {
        AnnotationList annotations;
        QList<AnnotationStateCapture> captures;
        std::optional<QRectF> crop;
        std::optional<AnnotationBackgroundStyle> background;
        bool operator==(const State&) const = default;
    };
    // All four shapes are captured, not just those in the list, because the text is removed by the
    // last edit and must still be followed.
    const AnnotationList all = {text, marker, redaction, line};
    const auto snapshot = [&] {
        State state{document.annotations, {}, document.cropRect, document.background};
        for (const AnnotationPtr& shape : all)
            state.captures.append(AnnotationStateCapture::capture(*shape));
        return state;
    };

    // Starts with the final state and puts each earlier one in front, so states[0] is the empty
    // document and states[k] the one after k edits. Ten edits give eleven states.
    QList<State> states = {snapshot()};
    const qsizetype edits = document.editLog.undoStack().size();
    for (qsizetype step = 0; step < edits; ++step) {
        ASSERT_TRUE(document.undo());
        states.prepend(snapshot());
    }
    EXPECT_TRUE(document.annotations.isEmpty());
    EXPECT_EQ(text->text(), "one");
    EXPECT_EQ(marker->number(), 1);
    EXPECT_EQ(redaction->effect(), AnnotationMosaicEffect::pixelate);

    for (qsizetype step = 1; step <= edits; ++step) {
        ASSERT_TRUE(document.redo());
        EXPECT_TRUE(snapshot() == states[step]) << "after redo " << step;
    }
    // The second way down runs on edits that redo made, which shows that they reverse as well as
    // the ones recorded at first.
    for (qsizetype step = edits - 1; step >= 0; --step) {
        ASSERT_TRUE(document.undo());
        EXPECT_TRUE(snapshot() == states[step]) << "after undo to " << step;
    }
}

}  // namespace
