/*
 * Records a stroke in two places: the point list, from which the finished annotation is built, and
 * a growing preview object that is dropped at release.
 */
#include "Annotation/Tools/FreehandToolHandler.h"

#include "Annotation/Styles/AnnotationColorPreset.h"

FreehandToolHandler::FreehandToolHandler() : m_color(AnnotationColorPreset(AnnotationColorPreset::red).color()) {}

void FreehandToolHandler::mouseDown(const QPointF& point)
{
    m_points = {point};
    m_dragging = true;
    m_preview = std::make_shared<FreehandAnnotation>(m_points, m_color, m_lineWidth);
}

void FreehandToolHandler::mouseDragged(const QPointF& point)
{
    m_points.append(point);
    if (m_preview)
        m_preview->appendPoint(point);
}

AnnotationPtr FreehandToolHandler::mouseUp(const QPointF& point)
{
    m_points.append(point);
    m_dragging = false;
    m_preview.reset();
    // The release point is already counted, so a plain click has 2 points and makes nothing.
    if (m_points.size() < 3)
        return nullptr;
    return std::make_shared<FreehandAnnotation>(m_points, m_color, m_lineWidth);
}

AnnotationPtr FreehandToolHandler::currentPreview() const
{
    if (!m_dragging || !m_preview || m_points.size() < 2)
        return nullptr;
    // Brings the preview, built at the press, up to any style change made during the drag.
    m_preview->setColor(m_color);
    m_preview->setLineWidth(m_lineWidth);
    return m_preview;
}
