/*
 * Formats a byte count by dividing by 1000 until it drops below 1000 or the largest unit is
 * reached, then trimming the decimals in the system's number format.
 */
#include "Utilities/ByteCountText.h"

#include "Utilities/L10n.h"

#include <QLocale>

namespace ByteCountText {

QString fileSize(qint64 bytes)
{
    if (bytes < 1000)
        return L10n::tr("%1 bytes", {qint64(std::max<qint64>(bytes, 0))});
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB"};
    double value = double(bytes);
    // Stays -1 only until the first division; counts below 1000 have returned already, so the loop
    // runs at least once and the index is valid.
    int unit = -1;
    while (value >= 1000 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    // Three significant figures at most, like the system's file sizes: 1.23 MB, 12.3 MB, 123 MB.
    const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
    QString number = QLocale().toString(value, 'f', decimals);
    const QString point = QLocale().decimalPoint();
    // Zeros are cut only behind a decimal point: 1.50 becomes 1.5, but 120 must keep its zero.
    if (number.contains(point)) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(point.size());
    }
    return number + QLatin1Char(' ') + QString::fromLatin1(units[unit]);
}

}  // namespace ByteCountText
