#include "Annotation/Tools/AnnotationToolHandler.h"

#include "Annotation/Styles/AnnotationStyleProfile.h"

void AnnotationToolHandler::applyStyle(const AnnotationToolStyle& style)
{
    const AnnotationStyleProfile profile = toolType().styleProfile();
    setColor(profile.supportsColor ? style.color : AnnotationColor::clear());
    if (!profile.metricKind) {
        setLineWidth(0);
        return;
    }
    switch (*profile.metricKind) {
    case AnnotationMetricKind::strokeWidth: setLineWidth(style.metrics.strokeWidth); break;
    case AnnotationMetricKind::numberSize: setLineWidth(style.metrics.numberSize); break;
    // The font size and the redaction radius are no line width: the text and pixelate tools take them.
    case AnnotationMetricKind::fontSize:
    case AnnotationMetricKind::mosaicRadius: break;
    }
}
