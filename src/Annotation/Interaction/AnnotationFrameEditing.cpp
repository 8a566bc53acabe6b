/*
 * Runs crop and background changes through one shared sequence: copy the old values, edit the
 * document, compare, and notify only if either value differs.
 */
#include "Annotation/Interaction/AnnotationFrameEditing.h"

// The template can be defined here because its only callers, the two setters below, are in this
// file.
template <typename Edit>
void AnnotationFrameEditing::apply(Edit edit)
{
    AnnotationDocument& document = m_context.document;
    // Copies, not references: the edit overwrites both fields, and the old values are needed for
    // the comparison and the notification after it.
    const std::optional<QRectF> cropBefore = document.cropRect;
    const std::optional<AnnotationBackgroundStyle> backgroundBefore = document.background;
    edit(document);
    if (document.cropRect == cropBefore && document.background == backgroundBefore)
        return;
    m_context.notifyHistoryChanged();
    m_context.notifyFrameChangesIfNeeded(cropBefore, backgroundBefore);
    m_context.redrawAll();
    m_context.refreshCursor();
}

void AnnotationFrameEditing::setCropRect(const std::optional<QRectF>& rect)
{
    apply([&](AnnotationDocument& document) { document.setCropRect(rect); });
}

void AnnotationFrameEditing::setBackground(const std::optional<AnnotationBackgroundStyle>& style, bool coalescing)
{
    apply([&](AnnotationDocument& document) { document.setBackground(style, coalescing); });
}
