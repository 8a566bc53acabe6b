#pragma once

#include "Annotation/Shapes/Annotation.h"
#include "Utilities/RectRules.h"

// A redaction box: hides what lies under it with a transformed copy of the source image (pixelated, blurred or
// black). It draws only over the part of the box that lies over the image.
class PixelateAnnotation final : public RectBackedAnnotation
{
public:
    PixelateAnnotation(const QRectF& rect, AnnotationMosaicEffect effect, double radius)
        : RectBackedAnnotation(rect), m_effect(effect), m_radius(radius)
    {
    }

    AnnotationMosaicEffect effect() const { return m_effect; }
    // In canvas points.
    double radius() const { return m_radius; }

    using Annotation::draw;
    // The only shape that reads the render context (the source image).
    void draw(QPainter& painter, const AnnotationRenderContext* renderContext) const override;
    QRectF selectionBounds() const override { return boundsWithMargin(rect(), 1); }
    std::optional<QRectF> filledContentRect() const override { return rect(); }
    bool contains(const QPointF& point, double tolerance) const override
    {
        return containsHalfOpen(insetOrNull(rect(), -tolerance, -tolerance), point);
    }
    using Annotation::contains;
    AnnotationToolType toolType() const override { return AnnotationToolType::pixelate; }
    // No colour; the effect; the radius, absent while the effect is black-out.
    AnnotationStyleChannels styleChannels() const override
    {
        std::optional<double> metric;
        if (m_effect != AnnotationMosaicEffect::blackOut)
            metric = m_radius;
        return {std::nullopt, m_effect, metric};
    }
    // A metric sets the radius even during black-out, so it is kept for a later effect.
    void applyStyleChannels(const AnnotationStyleChannels& channels) override
    {
        if (channels.mosaicEffect)
            m_effect = *channels.mosaicEffect;
        if (channels.metricValue)
            m_radius = *channels.metricValue;
    }
    AnnotationPtr duplicate() const override { return std::make_shared<PixelateAnnotation>(rect(), m_effect, m_radius); }

private:
    AnnotationMosaicEffect m_effect;
    double m_radius;
};
