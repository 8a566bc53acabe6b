/*
 * Compares colours with a small tolerance and uses that one test both to detect mixed colours and
 * to find the matching preset.
 */
#include "Annotation/Styles/AnnotationStyle.h"

#include <cmath>

namespace AnnotationStyle {

bool colorsMatch(const AnnotationColor& first, const AnnotationColor& second)
{
    // Less than one 8-bit step (1/255, about 0.0039), so neighbouring 8-bit colours stay distinct.
    constexpr double tolerance = 0.001;
    return std::fabs(first.red - second.red) < tolerance && std::fabs(first.green - second.green) < tolerance
        && std::fabs(first.blue - second.blue) < tolerance && std::fabs(first.alpha - second.alpha) < tolerance;
}

bool hasMixedColors(const QList<AnnotationColor>& colors)
{
    // The choice of reference matters because matching is not transitive: reds of 0, 0.0008 and
    // 0.0016 count as mixed although neighbours match.
    for (qsizetype index = 1; index < colors.size(); ++index) {
        if (!colorsMatch(colors.first(), colors[index]))
            return true;
    }
    return false;
}

std::optional<AnnotationColorPreset> displayedPreset(const AnnotationColor& color, bool showsMixedColor)
{
    if (showsMixedColor)
        return std::nullopt;
    for (AnnotationColorPreset preset : AnnotationColorPreset::allCases()) {
        if (colorsMatch(preset.color(), color))
            return preset;
    }
    return std::nullopt;
}

}  // namespace AnnotationStyle
