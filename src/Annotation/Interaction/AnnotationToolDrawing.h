#pragma once

#include "Annotation/Interaction/AnnotationEditingContext.h"

// Drawing a new shape with the chosen tool: hands the gesture's points to the tool handler, repaints its preview
// and records the finished shape as one undo step. A shape drawn by dragging that starts outside the image starts
// at the image's nearest point, and the whole gesture is kept to the image.
class AnnotationToolDrawing
{
public:
    // Around a preview's bounds, for antialiased edges.
    static constexpr double previewDirtyPadding = 2;

    explicit AnnotationToolDrawing(AnnotationEditingContext& context) : m_context(context) {}

    // Whether a press at `point` may start the tool's gesture: inside `imageArea` any tool, outside it only a
    // shape drawn by dragging (none without a tool).
    bool canStartAt(const QPointF& point, const std::optional<QRectF>& imageArea) const;
    // Starts the gesture; call only where canStartAt() agreed.
    void press(const QPointF& point, const std::optional<QRectF>& imageArea);
    void drag(const QPointF& point, bool shiftDown);
    void release(const QPointF& point, bool shiftDown);
    // A new press: the last gesture's area no longer holds.
    void forgetGestureArea() { m_gestureArea.reset(); }

private:
    QPointF toolPoint(const QPointF& point) const;
    void setShiftDown(bool shiftDown);
    void invalidatePreview(const std::optional<QRectF>& previousBounds);

    AnnotationEditingContext& m_context;
    // The area the current gesture is kept to, when it started outside it.
    std::optional<QRectF> m_gestureArea;
};
