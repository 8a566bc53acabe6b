/*
 * Turns a mosaic effect into a fixed identifier and back, and into a title for display. The
 * identifiers are the same in every language, whereas titles pass through L10n, so only the
 * identifiers can be read back.
 */
#include "Annotation/Redaction/AnnotationMosaicEffect.h"

#include "Utilities/L10n.h"

namespace AnnotationMosaicEffects {

QString rawValue(AnnotationMosaicEffect effect)
{
    switch (effect) {
    case AnnotationMosaicEffect::pixelate: return QStringLiteral("pixelate");
    case AnnotationMosaicEffect::secureBlur: return QStringLiteral("secureBlur");
    case AnnotationMosaicEffect::smoothBlur: return QStringLiteral("smoothBlur");
    case AnnotationMosaicEffect::blackOut: return QStringLiteral("blackOut");
    }
    return {};
}

// Searches by rawValue's own output, so the two directions cannot drift apart. An effect left out
// of allCases would never be found.
std::optional<AnnotationMosaicEffect> fromRawValue(const QString& value)
{
    for (AnnotationMosaicEffect effect : allCases) {
        if (rawValue(effect) == value)
            return effect;
    }
    return std::nullopt;
}

QString title(AnnotationMosaicEffect effect)
{
    switch (effect) {
    case AnnotationMosaicEffect::pixelate: return L10n::tr("Pixelate");
    case AnnotationMosaicEffect::secureBlur: return L10n::tr("Blur (secure)");
    case AnnotationMosaicEffect::smoothBlur: return L10n::tr("Blur (smooth)");
    case AnnotationMosaicEffect::blackOut: return L10n::tr("Black Out");
    }
    return {};
}

}  // namespace AnnotationMosaicEffects
