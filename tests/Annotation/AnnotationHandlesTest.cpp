/*
 * Checks where resize handles go around a selected shape and which direction their cursors show.
 * The tests build shapes from plain numbers, ask AnnotationHandles for the handles and compare
 * them with rectangles worked out by hand. Rectangles get corners, plus sides where there is room;
 * text gets corners plus left and right; arrows get two endpoints; markers and freehand strokes
 * get none. List order is part of what is checked, because the tests index into it: corners come
 * ahead of sides, and start ahead of end.
 */
#include "Annotation/Editing/AnnotationHandles.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Shapes/AnnotationGeometry.h"

#include <gtest/gtest.h>

namespace {

using Handle = AnnotationResizeHandle;

// Reads the direction from the cursor kind, not from the handle's own kind, so one comparison
// covers both the list order and the cursors.
QList<Handle> directionsOf(const QList<AnnotationHandle>& handles)
{
    QList<Handle> result;
    for (const AnnotationHandle& handle : handles)
        result.append(handle.cursorKind.resizeHandle());
    return result;
}

// Line width 4 puts the outline 2 outside the shape. The 14-wide hit square centres on (0, 0),
// while the visible 8-wide square centres on (-2, -2).
TEST(AnnotationHandlesTest, RectangleLayout)
{
    const RectangleAnnotation rectangle(QRectF(0, 0, 100, 50), AnnotationColor::black(), 4, false);
    const QList<AnnotationHandle> handles = AnnotationHandles::handles(rectangle);
    ASSERT_EQ(handles.size(), 8);
    EXPECT_EQ(directionsOf(handles), QList<Handle>({Handle::topLeft, Handle::topRight, Handle::bottomLeft, Handle::bottomRight,
                                                    Handle::left, Handle::right, Handle::top, Handle::bottom}));
    const QRectF base(0, 0, 100, 50);
    // Corners: drawn on the outline (-2, -2, 104, 54), reacting on the shape's own corners.
    const AnnotationHandle expectedCorners[] = {
        {AnnotationHandleKind::corner(Handle::topLeft), {-7, -7, 14, 14}, QRectF(-6, -6, 8, 8), AnnotationCursorKind::resize(Handle::topLeft), base},
        {AnnotationHandleKind::corner(Handle::topRight), {93, -7, 14, 14}, QRectF(98, -6, 8, 8), AnnotationCursorKind::resize(Handle::topRight), base},
        {AnnotationHandleKind::corner(Handle::bottomLeft), {-7, 43, 14, 14}, QRectF(-6, 48, 8, 8), AnnotationCursorKind::resize(Handle::bottomLeft), base},
        {AnnotationHandleKind::corner(Handle::bottomRight), {93, 43, 14, 14}, QRectF(98, 48, 8, 8), AnnotationCursorKind::resize(Handle::bottomRight), base},
    };
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(handles[index], expectedCorners[index]) << index;
    // Sides: 36 tall from y 7, 86 wide from x 7, invisible.
    EXPECT_EQ(handles[4].rect, QRectF(-5, 7, 10, 36));
    // The side strips are 10 thick, centred on the shape's edge, and stop 7 short of both corners,
    // half a corner square: 50 - 14 = 36 and 100 - 14 = 86.
    EXPECT_EQ(handles[5].rect, QRectF(95, 7, 10, 36));
    EXPECT_EQ(handles[6].rect, QRectF(7, -5, 86, 10));
    EXPECT_EQ(handles[7].rect, QRectF(7, 45, 86, 10));
    for (int index = 4; index < 8; ++index) {
        EXPECT_EQ(handles[index].kind.type(), AnnotationHandleKind::Type::edge);
        EXPECT_FALSE(handles[index].visualRect);
        EXPECT_EQ(handles[index].baseRect, base);
    }
}

TEST(AnnotationHandlesTest, SideHandlesNeedRoom)
{
    // The count is 4 corners plus 2 for an axis with room, meaning a length above 0 once 14 is
    // taken off. At 12 by 30 the height leaves 16 and the width leaves nothing, hence 6.
    const auto count = [](const QRectF& rect) {
        return AnnotationHandles::handles(RectangleAnnotation(rect, AnnotationColor::black(), 2, false)).size();
    };
    EXPECT_EQ(count(QRectF(0, 0, 12, 30)), 6);  // left and right only
    EXPECT_EQ(directionsOf(AnnotationHandles::edgeHandles(QRectF(0, 0, 12, 30))), QList<Handle>({Handle::left, Handle::right}));
    EXPECT_EQ(count(QRectF(0, 0, 12, 12)), 4);
    EXPECT_EQ(count(QRectF(0, 0, 14, 14)), 4);  // exactly 14: no room
    EXPECT_EQ(count(QRectF(0, 0, 14.5, 14.5)), 8);
}

TEST(AnnotationHandlesTest, SegmentEndpoints)
{
    const ArrowAnnotation diagonal({0, 0}, {10, -10}, AnnotationColor::black(), 3);
    const QList<AnnotationHandle> handles = AnnotationHandles::handles(diagonal, QRectF(100, 100, 1, 1));  // outline unused
    ASSERT_EQ(handles.size(), 2);
    // y grows downwards, so the start at (0, 0) lies below and left of the end. The hit square is
    // 16 wide here, against 14 for corners, and there is no base rectangle.
    EXPECT_EQ(handles[0], (AnnotationHandle{AnnotationHandleKind::segmentEndpoint(AnnotationEndpoint::start), {-8, -8, 16, 16},
                                            QRectF(-4, -4, 8, 8), AnnotationCursorKind::resize(Handle::bottomLeft), std::nullopt}));
    EXPECT_EQ(handles[1].kind, AnnotationHandleKind::segmentEndpoint(AnnotationEndpoint::end));
    EXPECT_EQ(handles[1].cursorKind, AnnotationCursorKind::resize(Handle::topRight));
}

// The direction runs from the opposite end to the point and snaps to one of eight. Going from (10,
// -1) to (0, 0) is mostly leftwards, so it gives left and not bottomLeft. Two equal points have no
// direction and fall back to right.
TEST(AnnotationHandlesTest, EndpointDirections)
{
    struct Case
    {
        QPointF point, opposite;
        Handle expected;
    };
    const Case cases[] = {
        {{0, 0}, {10, -10}, Handle::bottomLeft}, {{10, -10}, {0, 0}, Handle::topRight}, {{0, 0}, {10, -1}, Handle::left},
        {{10, -1}, {0, 0}, Handle::right},       {{5, 5}, {5, 5}, Handle::right},       {{0, -10}, {0, 0}, Handle::top},
        {{0, 10}, {0, 0}, Handle::bottom},       {{-10, -10}, {0, 0}, Handle::topLeft}, {{10, 10}, {0, 0}, Handle::bottomRight},
        {{-10, 0}, {0, 0}, Handle::left},        {{-10, 0.0001}, {0, 0}, Handle::left},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnnotationHandles::resizeHandle(c.point, c.opposite), c.expected) << c.point.x() << "," << c.point.y();
}

TEST(AnnotationHandlesTest, MarkersAndStrokesHaveNone)
{
    EXPECT_TRUE(AnnotationHandles::handles(NumberAnnotation(1, {0, 0}, AnnotationColor::black(), 28, true)).isEmpty());
    EXPECT_TRUE(AnnotationHandles::handles(FreehandAnnotation({{0, 0}, {50, 50}}, AnnotationColor::black(), 2)).isEmpty());
}

// Unlike on a rectangle, the hit square and the visible square share one centre, the outline's
// corner (5, 5), while baseRect still carries the inner box.
TEST(AnnotationHandlesTest, TextHandlesSitOnTheOutline)
{
    const QRectF base(10, 10, 100, 20);
    const QRectF outline(5, 5, 110, 30);
    const QList<AnnotationHandle> handles = AnnotationHandles::textHandles(base, outline);
    ASSERT_EQ(handles.size(), 6);
    EXPECT_EQ(handles[0].rect, QRectF(-2, -2, 14, 14));  // hit square on the outline's top-left corner
    EXPECT_EQ(handles[0].visualRect, QRectF(1, 1, 8, 8));
    EXPECT_EQ(handles[0].baseRect, base);
    // The strips are measured on the outline: y starts at 5 + 7 = 12 and 30 - 14 leaves 16. Text
    // has no top or bottom strips.
    EXPECT_EQ(handles[4].rect, QRectF(0, 12, 10, 16));
    EXPECT_EQ(handles[5].rect, QRectF(110, 12, 10, 16));
    EXPECT_EQ(AnnotationHandles::textHandles(base, QRectF(5, 5, 110, 14)).size(), 4);  // outline exactly 14 tall

    const TextAnnotation text("Hello", {10, 10}, 16, AnnotationColor::black(), 100);
    const QList<AnnotationHandle> ofShape = AnnotationHandles::handles(text);
    ASSERT_EQ(ofShape.size(), 6);
    EXPECT_EQ(ofShape[0].baseRect, AnnotationGeometry::textBounds(text));
    EXPECT_EQ(pointOf(Handle::topLeft, text.selectionBounds()), ofShape[0].rect.center());
}

}  // namespace
