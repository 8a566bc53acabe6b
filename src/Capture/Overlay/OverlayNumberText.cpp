#include "Capture/Overlay/OverlayNumberText.h"

namespace OverlayNumberText {

QString cleaned(const QString& text)
{
    QString digits;
    for (const QChar character : text) {
        if (character.isNumber())
            digits.append(character);
        if (digits.size() == 5)
            break;
    }
    return digits;
}

std::optional<int> committedValue(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar character : text) {
        // Only ASCII digits with an optional sign parse; other numeric characters are kept but never committed.
        if (!(character >= QLatin1Char('0') && character <= QLatin1Char('9')) && character != QLatin1Char('+')
            && character != QLatin1Char('-'))
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

}  // namespace OverlayNumberText
