#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Colours of the shape spec: "#RRGGBB" or "#RRGGBBAA" (the "#" optional), sRGB; absent or "" is the default red.
namespace AnnotationSpecColor {
QColor defaultColor();
// Throws AnnotationSpecError::invalidColor quoting the text as given.
QColor parse(const std::optional<QString>& text);
}  // namespace AnnotationSpecColor
