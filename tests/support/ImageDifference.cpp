/*
 * Compares two images row by row and stops at the first mismatch. Sizes are checked first, so
 * every pixel read lies inside both images.
 */
#include "support/ImageDifference.h"

QString ImageDifference::firstColourDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width()).arg(actual.height()).arg(expected.width()).arg(expected.height());
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            // The mask drops the top byte, alpha, and keeps red, green and blue.
            if ((actual.pixel(x, y) & 0xffffff) != (expected.pixel(x, y) & 0xffffff))
                return QStringLiteral("pixel %1,%2 differs").arg(x).arg(y);
        }
    }
    return {};
}
