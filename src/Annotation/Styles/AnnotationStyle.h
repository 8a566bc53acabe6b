#pragma once

#include "Annotation/Styles/AnnotationColor.h"
#include "Annotation/Styles/AnnotationColorPreset.h"

#include <QList>

#include <optional>

// Colour rules of the style controls.
namespace AnnotationStyle {

// Two colours show as the same when red, green, blue and alpha each differ by less than 0.001.
bool colorsMatch(const AnnotationColor& first, const AnnotationColor& second);
// Whether any colour after the first fails to match the first (always compared with the first). Empty: false.
bool hasMixedColors(const QList<AnnotationColor>& colors);
// The preset the palette shows as selected for a colour: none while mixed or for a custom colour.
std::optional<AnnotationColorPreset> displayedPreset(const AnnotationColor& color, bool showsMixedColor);

}  // namespace AnnotationStyle
