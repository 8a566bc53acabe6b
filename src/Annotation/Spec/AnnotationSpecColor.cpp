/*
 * Turns a shape's optional colour text into a QColor, giving the default red for absent or empty
 * text and throwing for anything but six or eight hex digits.
 */
#include "Annotation/Spec/AnnotationSpecColor.h"

#include "Annotation/Spec/AnnotationSpecError.h"

#include <algorithm>

namespace AnnotationSpecColor {

QColor defaultColor()
{
    return QColor(255, 59, 48);  // FF3B30
}

QColor parse(const std::optional<QString>& text)
{
    // The emptiness test comes before trimming, so blanks alone are not the default.
    if (!text || text->isEmpty())
        return defaultColor();
    QString digits = text->trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    // Each character is tested because toInt would also accept a sign: "+f" would pass as 15.
    const bool hexadecimal = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
    if (!hexadecimal || (digits.size() != 6 && digits.size() != 8))
        throw AnnotationSpecError::invalidColor(*text);
    const auto channel = [&digits](int index) { return digits.mid(index * 2, 2).toInt(nullptr, 16); };
    // "#FF3B3080" gives 255, 59, 48 with alpha 128. Alpha is read last, unlike Qt's own #AARRGGBB
    // form.
    return QColor(channel(0), channel(1), channel(2), digits.size() == 8 ? channel(3) : 255);
}

}  // namespace AnnotationSpecColor
