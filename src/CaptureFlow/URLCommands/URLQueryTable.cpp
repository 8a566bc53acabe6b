/*
 * Splits a link's query into a hash of decoded values under lower-case names, then reads single
 * values from it by strict spelling rules. The numeric readers fetch through text() and pass the
 * string to a static parser, so an absent name and a malformed value both come out as nullopt. The
 * parsers check the spelling themselves and leave std::from_chars to convert and to judge the
 * range. Lookups are exact, so keys must be passed in lower case.
 */
#include "CaptureFlow/URLCommands/URLQueryTable.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Narrower than QChar::isDigit(), which also accepts the decimal digits of other scripts;
// asciiOf() depends on this.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Only ASCII reaches std::from_chars, so that no other digit or sign of Unicode is ever read as one.
std::string asciiOf(QStringView text)
{
    // The cast below keeps only the low byte, so the text must have been checked first: U+0131
    // would otherwise turn into "1".
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (QChar c : text)
        ascii.push_back(char(c.unicode()));
    return ascii;
}

// Length of the digit run that starts at `at`, 0 when there is none or the text has ended. In
// "12.5" it is 2 from index 0 and 1 from index 3.
qsizetype digitsFrom(QStringView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - at;
}

// sign? (digits ("." digits?)? | "." digits) (("e" | "E") sign? digits)?
bool isPlainDecimal(QStringView text)
{
    qsizetype at = 0;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')))
        ++at;
    const qsizetype whole = digitsFrom(text, at);
    at += whole;
    qsizetype fraction = 0;
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        ++at;
        fraction = digitsFrom(text, at);
        at += fraction;
    }
    // Digits on one side of the point are enough: "5." and ".5" go on, while "", "+", "." and "e5"
    // end here.
    if (whole == 0 && fraction == 0)
        return false;
    if (at < text.size() && (text[at] == QLatin1Char('e') || text[at] == QLatin1Char('E'))) {
        ++at;
        if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')))
            ++at;
        // An exponent mark must be followed by digits, so "1e" and "1e+" are refused.
        const qsizetype exponent = digitsFrom(text, at);
        if (exponent == 0)
            return false;
        at += exponent;
    }
    // Anything left over makes the whole text fail: "1.2.3" stops at index 3 of 5, and a trailing
    // space is refused too.
    return at == text.size();
}

// Percent-encoding stands for bytes, not characters, hence the way through UTF-8: "%C3%A9" becomes
// two bytes and then the single character "é".
QString decoded(QStringView encoded)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toUtf8()));
}

}  // namespace

URLQueryTable URLQueryTable::of(const QUrl& url)
{
    if (!url.isValid())
        return {};
    // Still encoded, so that a "%26" or "%3D" inside a value is not taken for a separator;
    // decoding follows the split.
    return fromEncodedQuery(url.query(QUrl::FullyEncoded));
}

URLQueryTable URLQueryTable::fromEncodedQuery(const QString& encodedQuery)
{
    // QUrlQuery cannot be used: it reads "name" and "name=" alike, where only the second has a value.
    URLQueryTable table;
    for (QStringView item : QStringView(encodedQuery).split(QLatin1Char('&'))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // Only the first "=" separates: "a%3Db=c=d" stores "c=d" under "a=b". Names are lowered
        // before the insert, so "X=1&x=2" leaves one entry with "2".
        table.m_values.insert(decoded(item.left(equals)).toLower(), decoded(item.mid(equals + 1)));
    }
    return table;
}

std::optional<QString> URLQueryTable::text(const QString& key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<qint64> URLQueryTable::integer(const QString& key) const
{
    const std::optional<QString> value = text(key);
    return value ? parseInteger(*value) : std::nullopt;
}

std::optional<double> URLQueryTable::number(const QString& key) const
{
    const std::optional<QString> value = text(key);
    return value ? parseNumber(*value) : std::nullopt;
}

std::optional<bool> URLQueryTable::boolean(const QString& key) const
{
    const std::optional<QString> value = text(key);
    if (!value)
        return std::nullopt;
    const QString lowered = value->toLower();
    if (lowered == QLatin1String("true") || lowered == QLatin1String("1") || lowered == QLatin1String("yes"))
        return true;
    if (lowered == QLatin1String("false") || lowered == QLatin1String("0") || lowered == QLatin1String("no"))
        return false;
    // Any other word, such as "on" or an empty value, reads like an absent item and not as false.
    return std::nullopt;
}

CaptureTarget::Display URLQueryTable::display() const
{
    // An identifier that does not parse falls through to the position: "display-id=abc&display=2"
    // gives UrlIndex 2. The position's range is not checked here, so 0 and negative values pass as
    // they are.
    if (const std::optional<QString> id = text(QStringLiteral("display-id"))) {
        if (const std::optional<quint32> parsed = parseDisplayID(*id))
            return CaptureTarget::DisplayID{*parsed};
    }
    if (const std::optional<qint64> index = integer(QStringLiteral("display")))
        return CaptureTarget::UrlIndex{*index};
    return CaptureTarget::UnderCursor{};
}

std::optional<qint64> URLQueryTable::parseInteger(const QString& value)
{
    QStringView digits(value);
    bool negative = false;
    // Takes off one sign at most; a second one, as in "+-5", then fails the digit check.
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    if (digits.isEmpty() || digitsFrom(digits, 0) != digits.size())
        return std::nullopt;
    // With its sign, so that the most negative value converts without overflow.
    const std::string ascii = (negative ? "-" : "") + asciiOf(digits);
    qint64 result = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result);
    // A value beyond 64 bits, such as 9223372036854775808, is reported as an error here and gives
    // nothing.
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return result;
}

std::optional<double> URLQueryTable::parseNumber(const QString& value)
{
    // Must come before the conversion, since std::from_chars by itself would accept "inf" and
    // "nan".
    if (!isPlainDecimal(value))
        return std::nullopt;
    // std::from_chars reads no leading "+".
    const QStringView withoutPlus = value.startsWith(QLatin1Char('+')) ? QStringView(value).mid(1) : QStringView(value);
    const std::string ascii = asciiOf(withoutPlus);
    double result = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result);
    // Out of range either way (1e400, 1e-400) gives no number rather than a rounded one.
    if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(result))
        return std::nullopt;
    return result;
}

std::optional<quint32> URLQueryTable::parseDisplayID(const QString& value)
{
    QStringView digits(value);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    if (digits.isEmpty() || digitsFrom(digits, 0) != digits.size())
        return std::nullopt;
    const std::string ascii = asciiOf(digits);
    // Wider than the result, so that 4294967296 is still read exactly and then refused by the
    // comparison with the 32-bit maximum instead of wrapping to 0.
    quint64 result = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result);
    if (error != std::errc() || end != ascii.data() + ascii.size() || result > std::numeric_limits<quint32>::max())
        return std::nullopt;
    // "-0" is zero; any other negative number is no identifier.
    if (negative && result != 0)
        return std::nullopt;
    return quint32(result);
}
