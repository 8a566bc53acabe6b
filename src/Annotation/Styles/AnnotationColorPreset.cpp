/*
 * Supplies the title and fixed colour of each palette entry, and the list that puts the entries in
 * order. Both lookups switch over the same enum without a default, so a new value needs a case in
 * each of them as well as a place in allCases.
 */
#include "Annotation/Styles/AnnotationColorPreset.h"

#include "Utilities/L10n.h"

// Written out by hand in enum order. AnnotationStyle::displayedPreset walks this list and takes
// the first match, so the order would decide between two presets of nearly equal colour.
QList<AnnotationColorPreset> AnnotationColorPreset::allCases()
{
    return {blue, purple, pink, red, orange, yellow, green, cyan, black, white};
}

QString AnnotationColorPreset::title() const
{
    switch (m_value) {
    case blue: return L10n::tr("Blue");
    case purple: return L10n::tr("Purple");
    case pink: return L10n::tr("Pink");
    case red: return L10n::tr("Red");
    case orange: return L10n::tr("Orange");
    case yellow: return L10n::tr("Yellow");
    case green: return L10n::tr("Green");
    case cyan: return L10n::tr("Cyan");
    case black: return L10n::tr("Black");
    case white: return L10n::tr("White");
    }
    return {};
}

AnnotationColor AnnotationColorPreset::color() const
{
    switch (m_value) {
    case blue: return AnnotationColor::fromRgb255(0, 122, 255);
    case purple: return AnnotationColor::fromRgb255(175, 82, 222);
    case pink: return AnnotationColor::fromRgb255(255, 45, 85);
    case red: return AnnotationColor::fromRgb255(255, 59, 48);
    case orange: return AnnotationColor::fromRgb255(255, 149, 0);
    case yellow: return AnnotationColor::fromRgb255(255, 204, 0);
    case green: return AnnotationColor::fromRgb255(40, 205, 65);
    case cyan: return AnnotationColor::fromRgb255(89, 173, 196);  // the palette's teal
    case black: return AnnotationColor::black();
    case white: return AnnotationColor::white();
    }
    // A value outside the enum gives opaque black, because a default AnnotationColor has alpha 1.
    return {};
}
