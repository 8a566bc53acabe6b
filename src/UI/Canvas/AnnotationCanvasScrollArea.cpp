#include "UI/Canvas/AnnotationCanvasScrollArea.h"

#include "Annotation/Tools/AnnotationZoom.h"
#include "UI/Canvas/AnnotationCanvasView.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

AnnotationCanvasScrollArea::AnnotationCanvasScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::NoFrame);
}

void AnnotationCanvasScrollArea::setCanvas(AnnotationCanvasView* canvas)
{
    m_canvas = canvas;
    setWidget(canvas);
}

double AnnotationCanvasScrollArea::magnification() const
{
    return m_canvas ? m_canvas->magnification() : 1;
}

void AnnotationCanvasScrollArea::zoom(double magnification, const QPointF& anchor)
{
    if (!m_canvas || !std::isfinite(magnification))
        return;
    const double target =
        std::clamp(magnification, AnnotationZoom::minimumMagnification, AnnotationZoom::maximumMagnification);
    const double current = m_canvas->magnification();
    // In document units of the visible area: its origin and the anchor, measured from the canvas's corner.
    const QPointF canvasOrigin = m_canvas->pos();
    const Point origin(-canvasOrigin.x() / current, -canvasOrigin.y() / current);
    const Point anchorPoint((anchor.x() - canvasOrigin.x()) / current, (anchor.y() - canvasOrigin.y()) / current);
    const Point newOrigin = AnnotationZoom::anchoredOrigin(anchorPoint, origin, current, target);
    m_canvas->setMagnification(target);
    horizontalScrollBar()->setValue(int(std::lround(newOrigin.x * target)));
    verticalScrollBar()->setValue(int(std::lround(newOrigin.y * target)));
}
