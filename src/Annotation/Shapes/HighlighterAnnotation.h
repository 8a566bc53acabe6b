/*
 * Supplies the marker's bounds, hit area, style and copies, all worked out from the base class's
 * rect and one colour.
 */
#pragma once

#include "Annotation/Shapes/Annotation.h"
#include "Utilities/RectRules.h"

// A translucent marker band: the rect filled with the colour at alpha 0.35, whatever alpha the colour has.
class HighlighterAnnotation final : public RectBackedAnnotation
{
public:
    static constexpr double fillAlpha = 0.35;

    HighlighterAnnotation(const QRectF& rect, AnnotationColor color) : RectBackedAnnotation(rect), m_color(color) {}

    AnnotationColor color() const { return m_color; }
    // The alpha given here is stored but does not change how strongly the band covers.
    void setColor(const AnnotationColor& color) { m_color = color; }

    using Annotation::draw;
    void draw(QPainter& painter, const AnnotationRenderContext* renderContext) const override;
    QRectF selectionBounds() const override { return boundsWithMargin(rect(), 1); }
    std::optional<QRectF> filledContentRect() const override { return rect(); }
    bool contains(const QPointF& point, double tolerance) const override
    {
        // A negative inset grows the rect: with tolerance 4, one spanning 10 to 30 is hit from 6
        // up to, but not including, 34.
        return containsHalfOpen(insetOrNull(rect(), -tolerance, -tolerance), point);
    }
    using Annotation::contains;
    AnnotationToolType toolType() const override { return AnnotationToolType::highlighter; }
    // Colour only.
    AnnotationStyleChannels styleChannels() const override { return {m_color, std::nullopt, std::nullopt}; }
    void applyStyleChannels(const AnnotationStyleChannels& channels) override
    {
        // An absent colour keeps the present one, and the other channels are ignored.
        if (channels.color)
            m_color = *channels.color;
    }
    AnnotationPtr duplicate() const override { return std::make_shared<HighlighterAnnotation>(rect(), m_color); }

private:
    AnnotationColor m_color;
};
