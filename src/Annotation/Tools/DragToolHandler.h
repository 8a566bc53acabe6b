#pragma once

#include "Annotation/Tools/AnnotationToolHandler.h"

// A tool that draws by dragging from a start point: the shape follows the pointer while the button is down and
// is made on release when the drag was long enough. Shift squares rects and snaps segments to 45°.
class DragToolHandler : public AnnotationToolHandler
{
public:
    explicit DragToolHandler(AnnotationToolType toolType);

    AnnotationToolType toolType() const override { return m_toolType; }
    AnnotationColor color() const override { return m_color; }
    void setColor(const AnnotationColor& color) override { m_color = color; }
    double lineWidth() const override { return m_lineWidth; }
    void setLineWidth(double lineWidth) override { m_lineWidth = lineWidth; }

    void mouseDown(const QPointF& point) override;
    void mouseDragged(const QPointF& point) override;
    AnnotationPtr mouseUp(const QPointF& point) override;
    // Made fresh on every call; the minimum size does not apply to it.
    AnnotationPtr currentPreview() const override;

    QPointF startPoint() const { return m_startPoint; }
    QPointF currentPoint() const { return m_currentPoint; }
    bool isDragging() const { return m_dragging; }
    // Set by the caller before each drag step and the release.
    bool shiftDown() const { return m_shiftDown; }
    void setShiftDown(bool shiftDown) { m_shiftDown = shiftDown; }

    // From the start towards the current point; a square of the larger side with Shift.
    virtual QRectF currentRect() const;
    // The current point, or with Shift the same distance along the nearest multiple of 45°.
    QPointF snappedEndPoint() const;
    virtual double minimumDragDistance() const { return 5; }

protected:
    virtual AnnotationPtr createAnnotation() const = 0;
    // Segments: farther than the minimum distance from the start.
    virtual bool meetsMinimumSize() const;
    void setCurrentPoint(const QPointF& point) { m_currentPoint = point; }
    void setDragging(bool dragging) { m_dragging = dragging; }

private:
    AnnotationToolType m_toolType;
    AnnotationColor m_color;
    double m_lineWidth = 3;
    QPointF m_startPoint;
    QPointF m_currentPoint;
    bool m_dragging = false;
    bool m_shiftDown = false;
};
