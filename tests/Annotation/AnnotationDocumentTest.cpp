/*
 * Checks how a document's editing calls change its annotation list, crop, background and
 * selection, and what they leave in the edit log. A call that changes one of the logged parts
 * records an edit that can be undone and redone; a call that changes nothing must leave both
 * stacks as they were. Drags work in two stages: the test fills geometryBaseline or
 * pendingDuplicates and moves the shapes, and a commit call then turns the whole drag into at most
 * one edit. Shapes are shared pointers, so comparing lists also checks that the same objects come
 * back.
 */
#include "Annotation/Editing/AnnotationDocument.h"
#include "Annotation/Editing/AnnotationDuplication.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"

#include <gtest/gtest.h>

namespace {

const AnnotationColor green(0, 1, 0, 1);

AnnotationPtr box(double x)
{
    return std::make_shared<RectangleAnnotation>(QRectF(x, 0, 10, 10), green, 2, false);
}

QList<QUuid> idsOf(const AnnotationList& annotations)
{
    QList<QUuid> ids;
    for (const AnnotationPtr& annotation : annotations)
        ids.append(annotation->id());
    return ids;
}

struct DocumentWith
{
    explicit DocumentWith(int count)
    {
        for (int index = 0; index < count; ++index)
            shapes.append(box(index * 20));
        document.annotations = shapes;  // a starting list with no history
    }
    // Keeps the starting order after the document's own list changes; both lists point to the same
    // objects, so a change made through one is seen through the other.
    AnnotationList shapes;
    AnnotationDocument document;
};

// An edit recorded after an undo empties the redo stack; this leaves one edit to redo.
void leaveSomethingToRedo(AnnotationDocument& document)
{
    // A crop edit is used because it leaves the annotation list alone. The ASSERT macros return
    // from this helper on failure, which is why it must return void.
    document.setCropRect(QRectF(1, 1, 5, 5));
    ASSERT_TRUE(document.undo());
    ASSERT_EQ(document.editLog.redoStack().size(), 1);
}

TEST(AnnotationDocumentTest, AddAppendsOnTopWithIndices)
{
    DocumentWith fixture(3);
    AnnotationDocument& document = fixture.document;
    leaveSomethingToRedo(document);

    // If an empty add were recorded, it would wipe the redo stack, so the one entry still there
    // proves that nothing was logged.
    document.add({});
    EXPECT_TRUE(document.editLog.undoStack().isEmpty());
    EXPECT_EQ(document.editLog.redoStack().size(), 1);

    const AnnotationList added = {box(100), box(120)};
    document.add(added);
    ASSERT_EQ(document.annotations.size(), 5);
    EXPECT_EQ(document.annotations[3], added[0]);
    EXPECT_EQ(document.annotations[4], added[1]);
    ASSERT_EQ(document.editLog.undoStack().size(), 1);
    // Each shape is stored with its index in the list after the add: three shapes were there, so
    // the new ones get 3 and 4.
    EXPECT_EQ(document.editLog.undoStack().last(), AnnotationEdit(AnnotationEdit::Add{{{added[0], 3}, {added[1], 4}}}));
    EXPECT_TRUE(document.editLog.redoStack().isEmpty());
}

TEST(AnnotationDocumentTest, RemoveRecordsFormerIndicesAndUndoRestoresTheSameObjects)
{
    DocumentWith fixture(4);
    AnnotationDocument& document = fixture.document;
    const AnnotationList& s = fixture.shapes;
    leaveSomethingToRedo(document);

    document.remove({});
    document.remove({QUuid::createUuid()});
    EXPECT_TRUE(document.editLog.undoStack().isEmpty());
    EXPECT_EQ(document.editLog.redoStack().size(), 1);

    // The indices are those from before the removal: s[2] is logged at 2, though it would stand at
    // 1 once s[0] has gone. Undo needs them to put both back in place.
    document.remove({s[0]->id(), s[2]->id()});
    EXPECT_EQ(document.annotations, AnnotationList({s[1], s[3]}));
    EXPECT_EQ(document.editLog.undoStack().last(), AnnotationEdit(AnnotationEdit::Remove{{{s[0], 0}, {s[2], 2}}}));

    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.annotations, s);  // the very same objects, at their old places
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(document.annotations, AnnotationList({s[1], s[3]}));
    EXPECT_EQ(document.editLog.undoStack().last(), AnnotationEdit(AnnotationEdit::Remove{{{s[0], 0}, {s[2], 2}}}));
}

TEST(AnnotationDocumentTest, SetHiddenChangesOnlyShapesNotAlreadySo)
{
    DocumentWith fixture(3);
    AnnotationDocument& document = fixture.document;
    const AnnotationList& s = fixture.shapes;
    // Set on the shape itself, so the log knows nothing of it and the document must look at the
    // shape's present state to leave s[1] out.
    s[1]->setHidden(true);

    document.setHidden(true, {s[1]->id()});
    EXPECT_TRUE(document.editLog.undoStack().isEmpty());

    document.setHidden(true, {s[0]->id(), s[1]->id(), s[2]->id()});
    ASSERT_EQ(document.editLog.undoStack().size(), 1);
    const auto* modify = document.editLog.undoStack().last().as<AnnotationEdit::Modify>();
    ASSERT_TRUE(modify);
    ASSERT_EQ(modify->changes.size(), 2);
    EXPECT_EQ(modify->changes[0].annotation, s[0]);
    EXPECT_EQ(modify->changes[1].annotation, s[2]);
    for (const AnnotationPtr& shape : s)
        EXPECT_TRUE(shape->isHidden());

    ASSERT_TRUE(document.undo());
    EXPECT_FALSE(s[0]->isHidden());
    EXPECT_TRUE(s[1]->isHidden());
    EXPECT_FALSE(s[2]->isHidden());
}

TEST(AnnotationDocumentTest, ReorderNeedsACompleteDifferentOrder)
{
    DocumentWith fixture(3);
    AnnotationDocument& document = fixture.document;
    const AnnotationList& s = fixture.shapes;
    const QUuid a = s[0]->id(), b = s[1]->id(), c = s[2]->id();
    const QList<QList<QUuid>> refused = {
        {a, b, c},                        // the current order
        {a, b},                           // one missing
        {a, b, b},                        // one twice
        {a, b, QUuid::createUuid()},      // an unknown id
        {c, b, a, QUuid::createUuid()},   // too long
    };
    // An order is accepted when it holds each present id exactly once and differs from the present
    // order. Comparing lengths is not enough: {a, b, b} has three entries but lacks c.
    for (const QList<QUuid>& order : refused) {
        document.reorder(order);
        EXPECT_EQ(document.annotations, s);
        EXPECT_TRUE(document.editLog.undoStack().isEmpty());
    }

    document.reorder({c, a, b});
    EXPECT_EQ(document.annotations, AnnotationList({s[2], s[0], s[1]}));
    // The edit holds both full id orders, the old one first: undo goes back to {a, b, c}, redo
    // forward to {c, a, b}.
    EXPECT_EQ(document.editLog.undoStack().last(), AnnotationEdit(AnnotationEdit::Reorder{{a, b, c}, {c, a, b}}));
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.annotations, s);
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(idsOf(document.annotations), QList<QUuid>({c, a, b}));
}

TEST(AnnotationDocumentTest, CropAndBackgroundRecordOnlyRealChanges)
{
    AnnotationDocument document;
    document.setCropRect(std::nullopt);
    document.setBackground(std::nullopt, false);
    EXPECT_TRUE(document.editLog.undoStack().isEmpty());

    document.setCropRect(QRectF(0, 0, 50, 40));
    EXPECT_EQ(document.editLog.undoStack().last(), AnnotationEdit(AnnotationEdit::Crop{std::nullopt, QRectF(0, 0, 50, 40)}));
    // From x 50 a width of -50 reaches 0, and from y 40 a height of -40 reaches 0: the span equals
    // the stored crop and no second edit appears.
    document.setCropRect(QRectF(50, 40, -50, -40));  // the same rectangle, stored the other way round
    EXPECT_EQ(document.editLog.undoStack().size(), 1);

    const AnnotationBackgroundStyle style = AnnotationBackgroundStyle::defaultStyle();
    document.setBackground(style, false);
    EXPECT_EQ(document.editLog.undoStack().last(), AnnotationEdit(AnnotationEdit::Background{std::nullopt, style}));
    document.setBackground(style, false);
    EXPECT_EQ(document.editLog.undoStack().size(), 2);

    ASSERT_TRUE(document.undo());
    EXPECT_FALSE(document.background);
    ASSERT_TRUE(document.undo());
    EXPECT_FALSE(document.cropRect);
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(document.cropRect, QRectF(0, 0, 50, 40));
}

TEST(AnnotationDocumentTest, SelectionHelpers)
{
    DocumentWith fixture(3);
    AnnotationDocument& document = fixture.document;
    const AnnotationList& s = fixture.shapes;

    EXPECT_FALSE(document.pruneSelection());
    document.selectedIDs = {s[2]->id(), s[0]->id()};
    EXPECT_EQ(document.selectedAnnotations(), AnnotationList({s[0], s[2]}));  // z-order, not selection order
    EXPECT_FALSE(document.pruneSelection());

    document.remove({s[2]->id()});
    EXPECT_EQ(document.selectedIDs.size(), 2);  // removal does not prune
    // Returns true only when it dropped an id; a caller has to prune after a removal, as the
    // removed shape's id stays selected until then.
    EXPECT_TRUE(document.pruneSelection());
    EXPECT_EQ(document.selectedIDs, QSet<QUuid>({s[0]->id()}));
}

TEST(AnnotationDocumentTest, GeometryBaselineBecomesOneEdit)
{
    DocumentWith fixture(3);
    AnnotationDocument& document = fixture.document;
    const AnnotationList& s = fixture.shapes;
    const auto capture = [](const AnnotationPtr& a) { return std::make_pair(a, AnnotationStateCapture::capture(*a)); };

    // A drag that ends where it began.
    document.geometryBaseline = {capture(s[0])};
    // The commit compares the first state with the last one, so two moves that cancel out leave no
    // edit.
    s[0]->applyGeometry(AnnotationGeometrySnapshot::rect({5, 5, 10, 10}), {});
    s[0]->applyGeometry(AnnotationGeometrySnapshot::rect({0, 0, 10, 10}), {});
    document.commitGeometryEditIfNeeded();
    EXPECT_TRUE(document.geometryBaseline.isEmpty());
    EXPECT_TRUE(document.editLog.undoStack().isEmpty());

    // A drag of three shapes over many events.
    document.geometryBaseline = {capture(s[0]), capture(s[1]), capture(s[2])};
    // Taken once, before the loop: every step applies the full offset to the starting geometry,
    // not to the last position. Step 5 gives (10, -5); adding up the steps would give (30, -15).
    const QList<AnnotationMoveSnapshot> snapshots = AnnotationTransform::moveSnapshots(s);
    for (int step = 1; step <= 5; ++step) {
        for (int index = 0; index < 3; ++index)
            s[index]->applyGeometry(snapshots[index].snapshot, {step * 2.0, -step * 1.0});
    }
    document.commitGeometryEditIfNeeded();
    ASSERT_EQ(document.editLog.undoStack().size(), 1);
    EXPECT_EQ(document.editLog.undoStack().last().as<AnnotationEdit::Modify>()->changes.size(), 3);

    ASSERT_TRUE(document.undo());
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(s[index]->geometrySnapshot(), snapshots[index].snapshot);
    // The first commit emptied the baseline. Were this one to record anything, the redo entry left
    // by the undo would be lost.
    document.commitGeometryEditIfNeeded();  // empty baseline: nothing
    EXPECT_EQ(document.editLog.redoStack().size(), 1);
}

TEST(AnnotationDocumentTest, DuplicateDragCommitAndCancel)
{
    DocumentWith fixture(2);
    AnnotationDocument& document = fixture.document;
    const AnnotationList& s = fixture.shapes;

    // Cancel: the copies leave the list, unrecorded; their selection stays until the owner changes it.
    AnnotationList copies = AnnotationDuplication::copies(s, document.annotations, QPointF());
    // Copies join the list straight away without an edit, and pendingDuplicates remembers which
    // shapes the commit or cancel is about.
    document.annotations += copies;
    document.pendingDuplicates = copies;
    document.selectedIDs = {copies[0]->id()};
    document.cancelDuplicateDrag();
    EXPECT_EQ(document.annotations, s);
    EXPECT_TRUE(document.pendingDuplicates.isEmpty());
    EXPECT_TRUE(document.editLog.undoStack().isEmpty());
    EXPECT_TRUE(document.selectedIDs.contains(copies[0]->id()));

    // Commit: one add edit at the copies' final places.
    copies = AnnotationDuplication::copies(s, document.annotations, QPointF());
    document.annotations += copies;
    document.pendingDuplicates = copies;
    for (const AnnotationPtr& copy : copies)
        copy->applyGeometry(copy->geometrySnapshot(), {30, 30});
    document.commitDuplicateDragIfNeeded();
    EXPECT_TRUE(document.pendingDuplicates.isEmpty());
    EXPECT_EQ(document.editLog.undoStack().last(), AnnotationEdit(AnnotationEdit::Add{{{copies[0], 2}, {copies[1], 3}}}));
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.annotations, s);
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(document.annotations, s + copies);
    // The edit points to the copies themselves, so the move by (30, 30) made before the commit
    // survives undo and redo.
    EXPECT_EQ(std::static_pointer_cast<RectangleAnnotation>(copies[0])->rect().topLeft(), QPointF(30, 30));

    // Commit after the copies were removed meanwhile: nothing recorded.
    const qsizetype edits = document.editLog.undoStack().size();
    // Copies that are not in the list stand for ones removed during the drag; the commit has no
    // index to log for them, but still clears pendingDuplicates.
    const AnnotationList more = AnnotationDuplication::copies({s[0]}, document.annotations, QPointF());
    document.pendingDuplicates = more;  // never inserted
    document.commitDuplicateDragIfNeeded();
    EXPECT_TRUE(document.pendingDuplicates.isEmpty());
    EXPECT_EQ(document.editLog.undoStack().size(), edits);
}

}  // namespace
