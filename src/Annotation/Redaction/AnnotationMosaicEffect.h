#pragma once

#include <QString>

#include <array>
#include <optional>

// How a redaction box hides what lies under it.
enum class AnnotationMosaicEffect { pixelate, secureBlur, smoothBlur, blackOut };

namespace AnnotationMosaicEffects {
inline constexpr std::array<AnnotationMosaicEffect, 4> allCases{
    AnnotationMosaicEffect::pixelate, AnnotationMosaicEffect::secureBlur, AnnotationMosaicEffect::smoothBlur,
    AnnotationMosaicEffect::blackOut};

QString rawValue(AnnotationMosaicEffect effect);
// Case-sensitive: only the four raw values are accepted.
std::optional<AnnotationMosaicEffect> fromRawValue(const QString& rawValue);
// The localised menu title.
QString title(AnnotationMosaicEffect effect);
}  // namespace AnnotationMosaicEffects
