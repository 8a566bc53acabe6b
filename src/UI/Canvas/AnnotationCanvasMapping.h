#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

// Canvas points to widget pixels and back: the widget's top-left shows `origin` (the display rect's top-left),
// magnified by `magnification`.
struct AnnotationCanvasMapping
{
    QPointF origin;
    double magnification = 1;

    QPointF toWidget(const QPointF& point) const { return (point - origin) * magnification; }
    // Of the normalised rect.
    QRectF toWidget(const QRectF& rect) const;
    QPointF toCanvas(const QPointF& point) const { return origin + point / magnification; }
    // The painter transform that draws canvas points onto the widget.
    QTransform transform() const;
    // The outline of `rect` on whole widget pixels: a one-pixel line drawn along it stays sharp.
    QRectF pixelAlignedOutline(const QRectF& rect) const;
};
