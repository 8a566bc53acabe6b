/*
 * Works out where a selected shape can be grabbed. handles() chooses the set by the shape's class
 * and passes on two rects: the base, which is the shape's own geometry, and the outline, on which
 * the selection frame is drawn. The builders turn these into reacting areas, drawn squares and
 * pointer directions. They keep no state and the handles hold plain rects, so a list of handles
 * describes the shape only as it was when asked for and must be built again after the shape
 * changes.
 */
#include "Annotation/Editing/AnnotationHandles.h"

#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Shapes/TextAnnotation.h"

#include <cmath>
#include <numbers>

QPointF pointOf(AnnotationResizeHandle handle, const QRectF& rect)
{
    switch (handle) {
    case AnnotationResizeHandle::topLeft: return rect.topLeft();
    case AnnotationResizeHandle::topRight: return rect.topRight();
    case AnnotationResizeHandle::bottomLeft: return rect.bottomLeft();
    case AnnotationResizeHandle::bottomRight: return rect.bottomRight();
    case AnnotationResizeHandle::left: return {rect.left(), rect.center().y()};
    case AnnotationResizeHandle::right: return {rect.right(), rect.center().y()};
    case AnnotationResizeHandle::top: return {rect.center().x(), rect.top()};
    case AnnotationResizeHandle::bottom: return {rect.center().x(), rect.bottom()};
    }
    return {};
}

bool AnnotationHandle::operator==(const AnnotationHandle& other) const
{
    // Rects compare by their stored values, exactly.
    const auto same = [](const QRectF& a, const QRectF& b) { return a.topLeft() == b.topLeft() && a.size() == b.size(); };
    const auto sameOptional = [&](const std::optional<QRectF>& a, const std::optional<QRectF>& b) {
        // Two absent rects count as equal. Once the has_value() results match, a set `a` means `b`
        // is set too, so both can be dereferenced.
        return a.has_value() == b.has_value() && (!a || same(*a, *b));
    };
    return kind == other.kind && same(rect, other.rect) && sameOptional(visualRect, other.visualRect)
        && cursorKind == other.cursorKind && sameOptional(baseRect, other.baseRect);
}

namespace AnnotationHandles {

namespace {

QRectF squareAround(const QPointF& center, double side)
{
    return {center.x() - side / 2, center.y() - side / 2, side, side};
}

constexpr AnnotationResizeHandle corners[] = {AnnotationResizeHandle::topLeft, AnnotationResizeHandle::topRight,
                                              AnnotationResizeHandle::bottomLeft, AnnotationResizeHandle::bottomRight};

// The reacting and the drawn square can have different centres. For `hit` and `drawn` both at
// (100, 50), the corner reacts from (93, 43) to (107, 57) and is drawn from (96, 46) to (104, 54).
AnnotationHandle cornerHandle(AnnotationResizeHandle corner, const QPointF& hit, const QPointF& drawn, const QRectF& base)
{
    return {AnnotationHandleKind::corner(corner), squareAround(hit, cornerHitSize), squareAround(drawn, visualSize),
            AnnotationCursorKind::resize(corner), base};
}

AnnotationHandle edgeHandle(AnnotationResizeHandle side, const QRectF& rect, const QRectF& base)
{
    return {AnnotationHandleKind::edge(side), rect, std::nullopt, AnnotationCursorKind::resize(side), base};
}

// The opposite end only sets the direction of the pointer; both squares are centred on `point`.
AnnotationHandle endpointHandle(AnnotationEndpoint endpoint, const QPointF& point, const QPointF& opposite)
{
    return {AnnotationHandleKind::segmentEndpoint(endpoint), squareAround(point, endpointHitSize),
            squareAround(point, visualSize), AnnotationCursorKind::resize(resizeHandle(point, opposite)), std::nullopt};
}

}  // namespace

QList<AnnotationHandle> handles(const Annotation& annotation, const std::optional<QRectF>& outline)
{
    // selectionBounds() is evaluated even when an outline is given, because value_or takes its
    // argument ready-made.
    const QRectF frame = outline.value_or(annotation.selectionBounds());
    if (const auto* segment = dynamic_cast<const SegmentAnnotation*>(&annotation)) {
        return {endpointHandle(AnnotationEndpoint::start, segment->startPoint(), segment->endPoint()),
                endpointHandle(AnnotationEndpoint::end, segment->endPoint(), segment->startPoint())};
    }
    // Text handles react on the frame; the measured text bounds travel along only as the base
    // rect.
    if (const auto* text = dynamic_cast<const TextAnnotation*>(&annotation))
        return textHandles(AnnotationGeometry::textBounds(*text), frame);
    if (const auto* rectBacked = dynamic_cast<const RectBackedAnnotation*>(&annotation))
        return cornerHandles(rectBacked->rect(), frame) + edgeHandles(rectBacked->rect());
    return {};
}

AnnotationResizeHandle resizeHandle(const QPointF& point, const QPointF& opposite)
{
    // y down: a negative angle points up the screen.
    const double angle = std::atan2(point.y() - opposite.y(), point.x() - opposite.x());
    // Rounds to the nearest eighth of a turn. A point 100 right of and 40 below the other end lies
    // at about 22 degrees, rounds to 0 and gives right; at 50 below it is about 27 degrees, rounds
    // to 1 and gives bottomRight.
    switch (int(std::round(angle / (std::numbers::pi / 4)))) {
    case -1: return AnnotationResizeHandle::topRight;
    case -2: return AnnotationResizeHandle::top;
    case -3: return AnnotationResizeHandle::topLeft;
    case 1: return AnnotationResizeHandle::bottomRight;
    case 2: return AnnotationResizeHandle::bottom;
    case 3: return AnnotationResizeHandle::bottomLeft;
    // Takes 0, 4 and -4. Directly left the angle may come out near plus or minus pi, so the sign
    // of the x difference decides between the sides. Coinciding points give right.
    default: return point.x() - opposite.x() >= 0 ? AnnotationResizeHandle::right : AnnotationResizeHandle::left;
    }
}

QList<AnnotationHandle> textHandles(const QRectF& base, const QRectF& outline)
{
    QList<AnnotationHandle> result;
    for (AnnotationResizeHandle corner : corners) {
        const QPointF point = pointOf(corner, outline);
        result.append(cornerHandle(corner, point, point, base));
    }
    const double height = outline.height() - 2 * edgeInset;
    // An outline with its top at 100 and a height of 40 gets strips from 107 to 133, starting
    // where the corners' reacting squares end. At a height of 14 or less only the corners remain.
    if (height > 0) {
        const double y = outline.top() + edgeInset;
        result.append(edgeHandle(AnnotationResizeHandle::left, {outline.left() - edgeDepth / 2, y, edgeDepth, height}, base));
        result.append(edgeHandle(AnnotationResizeHandle::right, {outline.right() - edgeDepth / 2, y, edgeDepth, height}, base));
    }
    return result;
}

QList<AnnotationHandle> cornerHandles(const QRectF& base, const QRectF& outline)
{
    QList<AnnotationHandle> result;
    // With a base corner at (10, 10) and the outline's at (6, 6), the handle is drawn from 2 to 10
    // on both axes but reacts from 3 to 17.
    for (AnnotationResizeHandle corner : corners)
        result.append(cornerHandle(corner, pointOf(corner, base), pointOf(corner, outline), base));
    return result;
}

QList<AnnotationHandle> edgeHandles(const QRectF& base)
{
    QList<AnnotationHandle> result;
    const double height = base.height() - 2 * edgeInset;
    if (height > 0) {
        const double y = base.top() + edgeInset;
        // The strip straddles the side, reaching 5 to the left and 5 to the right of it.
        result.append(edgeHandle(AnnotationResizeHandle::left, {base.left() - edgeDepth / 2, y, edgeDepth, height}, base));
        result.append(edgeHandle(AnnotationResizeHandle::right, {base.right() - edgeDepth / 2, y, edgeDepth, height}, base));
    }
    // Height and width are tested separately: a base 100 wide and 10 high gets top and bottom
    // strips but none at left and right.
    const double width = base.width() - 2 * edgeInset;
    if (width > 0) {
        const double x = base.left() + edgeInset;
        result.append(edgeHandle(AnnotationResizeHandle::top, {x, base.top() - edgeDepth / 2, width, edgeDepth}, base));
        result.append(edgeHandle(AnnotationResizeHandle::bottom, {x, base.bottom() - edgeDepth / 2, width, edgeDepth}, base));
    }
    return result;
}

}  // namespace AnnotationHandles
