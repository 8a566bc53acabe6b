#include "Annotation/Editing/AnnotationHandles.h"

#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Shapes/TextAnnotation.h"

#include <cmath>
#include <numbers>

Point pointOf(AnnotationResizeHandle handle, const Rect& rect)
{
    switch (handle) {
    case AnnotationResizeHandle::topLeft: return {rect.minX(), rect.maxY()};
    case AnnotationResizeHandle::topRight: return {rect.maxX(), rect.maxY()};
    case AnnotationResizeHandle::bottomLeft: return {rect.minX(), rect.minY()};
    case AnnotationResizeHandle::bottomRight: return {rect.maxX(), rect.minY()};
    case AnnotationResizeHandle::left: return {rect.minX(), rect.midY()};
    case AnnotationResizeHandle::right: return {rect.maxX(), rect.midY()};
    case AnnotationResizeHandle::top: return {rect.midX(), rect.maxY()};
    case AnnotationResizeHandle::bottom: return {rect.midX(), rect.minY()};
    }
    return {};
}

bool AnnotationHandle::operator==(const AnnotationHandle& other) const
{
    // Rects compare by their stored values, exactly.
    const auto same = [](const Rect& a, const Rect& b) { return a.origin == b.origin && a.size == b.size; };
    const auto sameOptional = [&](const std::optional<Rect>& a, const std::optional<Rect>& b) {
        return a.has_value() == b.has_value() && (!a || same(*a, *b));
    };
    return kind == other.kind && same(rect, other.rect) && sameOptional(visualRect, other.visualRect)
        && cursorKind == other.cursorKind && sameOptional(baseRect, other.baseRect);
}

namespace AnnotationHandles {

namespace {

Rect squareAround(const Point& center, double side)
{
    return {center.x - side / 2, center.y - side / 2, side, side};
}

constexpr AnnotationResizeHandle corners[] = {AnnotationResizeHandle::topLeft, AnnotationResizeHandle::topRight,
                                              AnnotationResizeHandle::bottomLeft, AnnotationResizeHandle::bottomRight};

AnnotationHandle cornerHandle(AnnotationResizeHandle corner, const Point& hit, const Point& drawn, const Rect& base)
{
    return {AnnotationHandleKind::corner(corner), squareAround(hit, cornerHitSize), squareAround(drawn, visualSize),
            AnnotationCursorKind::resize(corner), base};
}

AnnotationHandle edgeHandle(AnnotationResizeHandle side, const Rect& rect, const Rect& base)
{
    return {AnnotationHandleKind::edge(side), rect, std::nullopt, AnnotationCursorKind::resize(side), base};
}

AnnotationHandle endpointHandle(AnnotationEndpoint endpoint, const Point& point, const Point& opposite)
{
    return {AnnotationHandleKind::segmentEndpoint(endpoint), squareAround(point, endpointHitSize),
            squareAround(point, visualSize), AnnotationCursorKind::resize(resizeHandle(point, opposite)), std::nullopt};
}

}  // namespace

QList<AnnotationHandle> handles(const Annotation& annotation, const std::optional<Rect>& outline)
{
    const Rect frame = outline.value_or(annotation.selectionBounds());
    if (const auto* segment = dynamic_cast<const SegmentAnnotation*>(&annotation)) {
        return {endpointHandle(AnnotationEndpoint::start, segment->startPoint(), segment->endPoint()),
                endpointHandle(AnnotationEndpoint::end, segment->endPoint(), segment->startPoint())};
    }
    if (const auto* text = dynamic_cast<const TextAnnotation*>(&annotation))
        return textHandles(AnnotationGeometry::textBounds(*text), frame);
    if (const auto* rectBacked = dynamic_cast<const RectBackedAnnotation*>(&annotation))
        return cornerHandles(rectBacked->rect(), frame) + edgeHandles(rectBacked->rect());
    return {};
}

AnnotationResizeHandle resizeHandle(const Point& point, const Point& opposite)
{
    const double angle = std::atan2(point.y - opposite.y, point.x - opposite.x);
    switch (int(std::round(angle / (std::numbers::pi / 4)))) {
    case 1: return AnnotationResizeHandle::topRight;
    case 2: return AnnotationResizeHandle::top;
    case 3: return AnnotationResizeHandle::topLeft;
    case -1: return AnnotationResizeHandle::bottomRight;
    case -2: return AnnotationResizeHandle::bottom;
    case -3: return AnnotationResizeHandle::bottomLeft;
    default: return point.x - opposite.x >= 0 ? AnnotationResizeHandle::right : AnnotationResizeHandle::left;
    }
}

QList<AnnotationHandle> textHandles(const Rect& base, const Rect& outline)
{
    QList<AnnotationHandle> result;
    for (AnnotationResizeHandle corner : corners) {
        const Point point = pointOf(corner, outline);
        result.append(cornerHandle(corner, point, point, base));
    }
    const double height = outline.height() - 2 * edgeInset;
    if (height > 0) {
        const double y = outline.minY() + edgeInset;
        result.append(edgeHandle(AnnotationResizeHandle::left, {outline.minX() - edgeDepth / 2, y, edgeDepth, height}, base));
        result.append(edgeHandle(AnnotationResizeHandle::right, {outline.maxX() - edgeDepth / 2, y, edgeDepth, height}, base));
    }
    return result;
}

QList<AnnotationHandle> cornerHandles(const Rect& base, const Rect& outline)
{
    QList<AnnotationHandle> result;
    for (AnnotationResizeHandle corner : corners)
        result.append(cornerHandle(corner, pointOf(corner, base), pointOf(corner, outline), base));
    return result;
}

QList<AnnotationHandle> edgeHandles(const Rect& base)
{
    QList<AnnotationHandle> result;
    const double height = base.height() - 2 * edgeInset;
    if (height > 0) {
        const double y = base.minY() + edgeInset;
        result.append(edgeHandle(AnnotationResizeHandle::left, {base.minX() - edgeDepth / 2, y, edgeDepth, height}, base));
        result.append(edgeHandle(AnnotationResizeHandle::right, {base.maxX() - edgeDepth / 2, y, edgeDepth, height}, base));
    }
    const double width = base.width() - 2 * edgeInset;
    if (width > 0) {
        const double x = base.minX() + edgeInset;
        result.append(edgeHandle(AnnotationResizeHandle::top, {x, base.maxY() - edgeDepth / 2, width, edgeDepth}, base));
        result.append(edgeHandle(AnnotationResizeHandle::bottom, {x, base.minY() - edgeDepth / 2, width, edgeDepth}, base));
    }
    return result;
}

}  // namespace AnnotationHandles
