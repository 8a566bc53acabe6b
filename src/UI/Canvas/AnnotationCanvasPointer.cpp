/*
 * Picks the pointer in two steps: kindAt() decides what kind a point calls for, and cursor() turns
 * that kind into a QCursor. Only the highlighter's cursor is made to measure, from the tool's
 * colour, the text line's height and the magnification.
 */
#include "UI/Canvas/AnnotationCanvasPointer.h"

#include "Annotation/Shapes/HighlighterTextLineIndex.h"
#include "Annotation/Tools/AnnotationCursors.h"

AnnotationCursorKind AnnotationCanvasPointer::kindAt(const QPointF& point,
                                                     const AnnotationInteractionOrchestrator& orchestrator,
                                                     bool inBackgroundMargin)
{
    const AnnotationCursorKind kind = orchestrator.pointerCursorKind(point);
    const std::shared_ptr<AnnotationToolHandler>& tool = orchestrator.currentToolHandler();
    // In the margin the arrow stands for a tool that cannot start there; a dragged shape can.
    if (!inBackgroundMargin || (tool && tool->toolType().drawsByDragging()))
        return kind;
    const AnnotationCursorPolicy::CanvasState state = orchestrator.cursorState();
    // The pointer the tool shows with nothing special under it, with the option key applied. If
    // the point's own kind equals it, the point offers nothing beyond starting the tool, so the
    // arrow is shown; a different kind is kept.
    const AnnotationCursorKind idle =
        AnnotationCursorPolicy::applyingOption(AnnotationCursorPolicy::baseIdleCursor(state), state.optionDown);
    return kind == idle ? AnnotationCursorKind(AnnotationCursorKind::Type::arrow) : kind;
}

QCursor AnnotationCanvasPointer::cursor(const AnnotationCursorKind& kind, std::optional<QPointF> point,
                                        const AnnotationToolHandler* tool, double magnification,
                                        const TextLineLookup& textLineRect)
{
    if (kind.type() != AnnotationCursorKind::Type::highlighter)
        return QCursor(AnnotationCursors::shape(kind));
    // Only the band's colour matters here, which every tool handler has.
    if (!tool || tool->toolType() != AnnotationToolType::highlighter)
        return QCursor(Qt::CrossCursor);
    // Stays empty without a point or a text line there, and the metrics then get no height. The
    // lookup is called only for the highlighter and must be callable whenever a point is given.
    std::optional<double> lineHeight;
    if (point) {
        if (const std::optional<QRectF> line = textLineRect(*point))
            lineHeight = line->height();
    }
    return m_highlighterCursors.cursor(HighlighterCursorMetrics::cursorSize(lineHeight, magnification), tool->color());
}
