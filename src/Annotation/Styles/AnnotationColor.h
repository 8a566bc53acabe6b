#pragma once

#include <QColor>

// A colour of the annotation model: sRGB components in 0...1 with alpha last. Every colour of the model is
// convertible to sRGB, so equality (==) is exact component equality, the model's "same object" test; the looser
// "shows as the same colour" test of the style controls is AnnotationStyle::colorsMatch (within 0.001).
struct AnnotationColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    constexpr AnnotationColor() = default;
    constexpr AnnotationColor(double r, double g, double b, double a = 1)
        : red(r), green(g), blue(b), alpha(a)
    {
    }

    static constexpr AnnotationColor black() { return {0, 0, 0, 1}; }
    static constexpr AnnotationColor white() { return {1, 1, 1, 1}; }
    static constexpr AnnotationColor clear() { return {0, 0, 0, 0}; }
    // 8-bit sRGB components, as design tables list them.
    static constexpr AnnotationColor fromRgb255(int red, int green, int blue, double alpha = 1)
    {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }

    constexpr AnnotationColor withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
    constexpr bool operator==(const AnnotationColor&) const = default;

    QColor toQColor() const { return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha)); }
    // Converts any Qt colour to sRGB components.
    static AnnotationColor fromQColor(const QColor& color);
};
