#include "CLI/CLIRectParser.h"

#include <QStringList>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace CLIRectParser {

std::optional<double> number(const QString& piece)
{
    const QByteArray bytes = piece.toUtf8();
    // strtod would skip leading white space and read a sign twice as "+-"; neither is a number here.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    // The C locale, whatever the user's: a decimal point is always ".". Overflow gives an infinity (refused by
    // the caller), underflow a tiny or zero value, as the text says.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char* stop = nullptr;
    const double value = strtod_l(bytes.constData(), &stop, cLocale);
    if (stop != bytes.constData() + bytes.size() || stop == bytes.constData())
        return std::nullopt;
    return value;
}

std::optional<std::array<double, 4>> parse(const QString& text)
{
    std::vector<double> numbers;
    for (const QString& rawPiece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString piece = rawPiece;
        while (!piece.isEmpty() && (piece.front() == QLatin1Char(' ') || piece.front() == QLatin1Char('\t')))
            piece.remove(0, 1);
        while (!piece.isEmpty() && (piece.back() == QLatin1Char(' ') || piece.back() == QLatin1Char('\t')))
            piece.chop(1);
        if (const std::optional<double> value = number(piece))
            numbers.push_back(*value);
    }
    if (numbers.size() != 4)
        return std::nullopt;
    // A NaN or infinite edge names no region; taking it would capture something the caller never asked for.
    for (double value : numbers) {
        if (!std::isfinite(value))
            return std::nullopt;
    }
    return std::array<double, 4>{numbers[0], numbers[1], numbers[2], numbers[3]};
}

}  // namespace CLIRectParser
