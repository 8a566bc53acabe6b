/*
 * Translates resize handles and cursor kinds into Qt's built-in pointer shapes: a resize kind is
 * passed on to the handle overload, and the other kinds map directly.
 */
#include "Annotation/Tools/AnnotationCursors.h"

namespace AnnotationCursors {

Qt::CursorShape shape(AnnotationResizeHandle handle)
{
    switch (handle) {
    // Opposite corners share a pointer because both are dragged along the same diagonal.
    case AnnotationResizeHandle::topLeft:
    case AnnotationResizeHandle::bottomRight:
        return Qt::SizeFDiagCursor;
    case AnnotationResizeHandle::topRight:
    case AnnotationResizeHandle::bottomLeft:
        return Qt::SizeBDiagCursor;
    case AnnotationResizeHandle::left:
    case AnnotationResizeHandle::right:
        return Qt::SizeHorCursor;
    case AnnotationResizeHandle::top:
    case AnnotationResizeHandle::bottom:
        return Qt::SizeVerCursor;
    }
    // With no default label above, compilers can warn about an enumerator that has no case; this
    // return still gives such a value a pointer.
    return Qt::ArrowCursor;
}

Qt::CursorShape shape(const AnnotationCursorKind& kind)
{
    using Type = AnnotationCursorKind::Type;
    switch (kind.type()) {
    case Type::resize: return shape(kind.resizeHandle());
    case Type::arrow: return Qt::ArrowCursor;
    case Type::crosshair: return Qt::CrossCursor;
    case Type::iBeam: return Qt::IBeamCursor;
    case Type::openHand: return Qt::OpenHandCursor;
    case Type::closedHand: return Qt::ClosedHandCursor;
    case Type::highlighter: return Qt::CrossCursor;
    case Type::dragCopy: return Qt::DragCopyCursor;
    }
    return Qt::ArrowCursor;
}

}  // namespace AnnotationCursors
