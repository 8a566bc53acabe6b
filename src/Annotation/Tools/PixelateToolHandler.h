#pragma once

#include "Annotation/Redaction/AnnotationMosaicEffect.h"
#include "Annotation/Tools/RectDragToolHandler.h"

// Draws a redaction box with the chosen effect and radius; colour and line width play no part.
class PixelateToolHandler final : public RectDragToolHandler
{
public:
    PixelateToolHandler() : RectDragToolHandler(AnnotationToolType::pixelate) {}

    AnnotationMosaicEffect effect() const { return m_effect; }
    void setEffect(AnnotationMosaicEffect effect) { m_effect = effect; }
    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }
    // Also the effect and the radius.
    void applyStyle(const AnnotationToolStyle& style) override;

protected:
    AnnotationPtr createAnnotation() const override;

private:
    AnnotationMosaicEffect m_effect = AnnotationMosaicEffect::pixelate;
    double m_radius = 12;
};
