/*
 * Tracks one press-drag-release gesture as a start point, a current point and a dragging flag,
 * from which subclasses build their shape. The preview and the finished shape come from the same
 * creation call, so they match for the same points and Shift state.
 */
#include "Annotation/Tools/DragToolHandler.h"

#include "Annotation/Styles/AnnotationColorPreset.h"

#include <QLineF>

#include <cmath>
#include <numbers>

DragToolHandler::DragToolHandler(AnnotationToolType toolType)
    : m_toolType(toolType), m_color(AnnotationColorPreset(AnnotationColorPreset::red).color())
{
}

void DragToolHandler::mouseDown(const QPointF& point)
{
    m_startPoint = point;
    m_currentPoint = point;
    m_dragging = true;
}

void DragToolHandler::mouseDragged(const QPointF& point)
{
    m_currentPoint = point;
}

AnnotationPtr DragToolHandler::mouseUp(const QPointF& point)
{
    m_currentPoint = point;
    m_dragging = false;
    // The minimum applies only here, so a tiny drag can show a preview and still make nothing.
    return meetsMinimumSize() ? createAnnotation() : nullptr;
}

AnnotationPtr DragToolHandler::currentPreview() const
{
    return m_dragging ? createAnnotation() : nullptr;
}

QRectF DragToolHandler::currentRect() const
{
    double width = std::abs(m_currentPoint.x() - m_startPoint.x());
    double height = std::abs(m_currentPoint.y() - m_startPoint.y());
    if (m_shiftDown)
        width = height = std::max(width, height);
    // The start corner stays fixed, even when squared. With Shift, a drag from (10, 10) to (4, 40)
    // has sides 6 and 30, so both become 30 and the rectangle starts at (-20, 10).
    const double x = m_currentPoint.x() >= m_startPoint.x() ? m_startPoint.x() : m_startPoint.x() - width;
    const double y = m_currentPoint.y() >= m_startPoint.y() ? m_startPoint.y() : m_startPoint.y() - height;
    return {x, y, width, height};
}

QPointF DragToolHandler::snappedEndPoint() const
{
    if (!m_shiftDown)
        return m_currentPoint;
    const double dx = m_currentPoint.x() - m_startPoint.x();
    const double dy = m_currentPoint.y() - m_startPoint.y();
    const double distance = std::hypot(dx, dy);
    if (distance == 0)
        return m_currentPoint;
    constexpr double step = std::numbers::pi / 4;
    // Rounds to the nearest multiple of 45 degrees and keeps the drag's length: an offset of (10,
    // 1) becomes about (10.05, 0).
    const double angle = std::round(std::atan2(dy, dx) / step) * step;
    return {m_startPoint.x() + distance * std::cos(angle), m_startPoint.y() + distance * std::sin(angle)};
}

bool DragToolHandler::meetsMinimumSize() const
{
    return QLineF(m_startPoint, m_currentPoint).length() > minimumDragDistance();
}
