#pragma once

#include "Annotation/Interaction/AnnotationEditingContext.h"

// The image's crop and its background frame, each change one undo step; setting what is already set records
// nothing and tells nobody.
class AnnotationFrameEditing
{
public:
    explicit AnnotationFrameEditing(AnnotationEditingContext& context) : m_context(context) {}

    void setCropRect(const std::optional<QRectF>& rect);
    // Changes of one slider run coalesce into one undo step.
    void setBackground(const std::optional<AnnotationBackgroundStyle>& style, bool coalescing);

private:
    template <typename Edit>
    void apply(Edit edit);

    AnnotationEditingContext& m_context;
};
