#pragma once

#include "Annotation/Interaction/AnnotationEditingContext.h"
#include "Annotation/Redaction/AnnotationMosaicEffect.h"
#include "Annotation/Styles/AnnotationMetricKind.h"

// Restyling the selection from the sidebar: colour, redaction effect, and line width or size. Each returns
// whether any selected shape takes that style.
class AnnotationRestyling
{
public:
    explicit AnnotationRestyling(AnnotationEditingContext& context) : m_context(context) {}

    bool setColor(const AnnotationColor& color);
    bool setMosaicEffect(AnnotationMosaicEffect effect);
    // Slider runs on the same shapes coalesce into one undo step. Filled shapes have no line width to set.
    bool setParameter(double value, AnnotationMetricKind kind);

private:
    bool restyle(const AnnotationList& targets, const AnnotationStyleChannels& channels, bool coalescing);

    AnnotationEditingContext& m_context;
};
