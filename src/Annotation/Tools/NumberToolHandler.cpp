/*
 * Makes a marker at each release, in the current style, and moves the counter on.
 */
#include "Annotation/Tools/NumberToolHandler.h"

#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Styles/AnnotationColorPreset.h"

NumberToolHandler::NumberToolHandler() : m_color(AnnotationColorPreset(AnnotationColorPreset::red).color()) {}

void NumberToolHandler::applyStyle(const AnnotationToolStyle& style)
{
    AnnotationToolHandler::applyStyle(style);
    m_filled = style.filledTools.contains(toolType());
}

AnnotationPtr NumberToolHandler::mouseUp(const QPointF& point)
{
    m_clickPoint = point;
    auto marker = std::make_shared<NumberAnnotation>(m_nextNumber, point, m_color, m_lineWidth, m_filled);
    // After 50 comes 1. A counter set to 73 is used once as it stands and then also goes to 1.
    m_nextNumber = m_nextNumber < highestNumber ? m_nextNumber + 1 : 1;
    return marker;
}
