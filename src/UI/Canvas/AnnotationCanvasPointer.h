#pragma once

#include "Annotation/Tools/AnnotationInteractionOrchestrator.h"
#include "Annotation/Tools/HighlighterCursorFactory.h"

#include <QCursor>

#include <functional>

// Chooses the canvas's pointer: what the orchestrator says the point offers, an arrow in the background frame's
// margin where the tool cannot start, and the highlighter's band sized to the text line under it.
class AnnotationCanvasPointer
{
public:
    using TextLineLookup = std::function<std::optional<QRectF>(const QPointF&)>;

    // The kind of pointer over `point` while no crop runs.
    static AnnotationCursorKind kindAt(const QPointF& point, const AnnotationInteractionOrchestrator& orchestrator,
                                       bool inBackgroundMargin);
    // The cursor showing `kind`; the highlighter's is sized by the text line at `point` (when known) and `magnification`.
    QCursor cursor(const AnnotationCursorKind& kind, std::optional<QPointF> point, const AnnotationToolHandler* tool,
                   double magnification, const TextLineLookup& textLineRect);

private:
    HighlighterCursorFactory m_highlighterCursors;
};
