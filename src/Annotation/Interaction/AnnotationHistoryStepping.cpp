/*
 * Undo and redo differ only in the document method passed to `step`. The old crop and background
 * are copied before the call, and a step that reports false notifies nobody.
 */
#include "Annotation/Interaction/AnnotationHistoryStepping.h"

bool AnnotationHistoryStepping::step(bool (AnnotationDocument::*change)())
{
    AnnotationDocument& document = m_context.document;
    const std::optional<QRectF> cropBefore = document.cropRect;
    const std::optional<AnnotationBackgroundStyle> backgroundBefore = document.background;
    if (!(document.*change)())
        return false;
    m_context.pruneSelectionNotifying();
    m_context.notifyHistoryChanged();
    m_context.notifyFrameChangesIfNeeded(cropBefore, backgroundBefore);
    m_context.redrawAll();
    m_context.refreshCursor();
    return true;
}
