/*
 * Turns JSON text into a QVariant tree with a recursive-descent parser that reads the bytes once,
 * from front to back. The entry function builds a parser for the text and asks it for a whole
 * document; values dispatch on their first character to the object, array, string, literal or
 * number code, and containers call back for their members. All of these share one cursor, which
 * each leaves just past what it consumed. A failure returns an empty optional that passes up
 * through every level, while the message stays in the parser until the entry function collects it.
 */
#include "Platform/JsonReader.h"

#include <charconv>
#include <cstring>

namespace JsonReader {
namespace {

// Holds pointers into the text, not a copy, so the byte array must outlive the parser and stay
// unchanged. The cursor never passes `m_end`, and the code compares the two before reading a byte.
class Parser
{
public:
    explicit Parser(const QByteArray& text) : m_begin(text.constData()), m_at(m_begin), m_end(m_begin + text.size()) {}

    // Space may follow the value, but nothing else: "1 2" fails at offset 2. Testing `value` first
    // keeps an earlier failure from being treated as a trailing-characters one.
    std::optional<QVariant> document()
    {
        std::optional<QVariant> value = parseValue(0);
        skipSpace();
        if (value && m_at != m_end)
            return fail("trailing characters");
        return value;
    }

    QString error() const { return m_error; }

private:
    // Bounds the recursion, and with it the stack used by nested input. The outermost value has
    // depth 0, so 513 nested arrays pass and a 514th fails.
    static constexpr int kMaxDepth = 512;

    // The returned nullopt converts to whichever optional the calling method returns. The first
    // message wins, and its offset counts bytes up to the cursor, which may already be past the
    // offending character.
    std::nullopt_t fail(const char* what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at offset %2").arg(QLatin1String(what)).arg(m_at - m_begin);
        return std::nullopt;
    }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    // Moves the cursor on a full match only, so a caller can try a literal and carry on if it is
    // absent. What follows isn't examined: in "truely" the match succeeds and document() then
    // stops at offset 4.
    bool consume(const char* literal)
    {
        const size_t length = std::strlen(literal);
        if (static_cast<size_t>(m_end - m_at) < length || std::memcmp(m_at, literal, length) != 0)
            return false;
        m_at += length;
        return true;
    }

    std::optional<QVariant> parseValue(int depth)
    {
        if (depth > kMaxDepth)
            return fail("nesting too deep");
        skipSpace();
        if (m_at == m_end)
            return fail("unexpected end");
        switch (*m_at) {
        case '{': return parseObject(depth);
        case '[': return parseArray(depth);
        case '"': {
            std::optional<QString> text = parseString();
            if (!text)
                return std::nullopt;
            return QVariant(*text);
        }
        case 't': if (consume("true")) return QVariant(true); return fail("bad literal");
        case 'f': if (consume("false")) return QVariant(false); return fail("bad literal");
        // A JSON null is a successful result holding a null pointer variant, distinct from the
        // nullopt that means failure.
        case 'n': if (consume("null")) return QVariant::fromValue(nullptr); return fail("bad literal");
        default: return parseNumber();
        }
    }

    std::optional<QVariant> parseObject(int depth)
    {
        ++m_at;
        QVariantMap map;
        skipSpace();
        // The empty object is handled before the loop, so after a comma a key is required and
        // {"a":1,} is refused.
        if (m_at != m_end && *m_at == '}') {
            ++m_at;
            return QVariant(map);
        }
        while (true) {
            skipSpace();
            if (m_at == m_end || *m_at != '"')
                return fail("expected a key");
            std::optional<QString> key = parseString();
            if (!key)
                return std::nullopt;
            skipSpace();
            if (m_at == m_end || *m_at != ':')
                return fail("expected ':'");
            ++m_at;
            std::optional<QVariant> value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            // A repeated key replaces the earlier value: {"a":1,"a":2} yields 2. The map sorts by
            // key, so the order in the text is lost.
            map.insert(*key, *value);
            skipSpace();
            if (m_at != m_end && *m_at == ',') {
                ++m_at;
                continue;
            }
            if (m_at != m_end && *m_at == '}') {
                ++m_at;
                return QVariant(map);
            }
            return fail("expected ',' or '}'");
        }
    }

    std::optional<QVariant> parseArray(int depth)
    {
        ++m_at;
        QVariantList list;
        skipSpace();
        if (m_at != m_end && *m_at == ']') {
            ++m_at;
            return QVariant(list);
        }
        while (true) {
            // After a comma this demands another value. In [1,] it meets the bracket, which falls
            // through to parseNumber() and fails as a bad number.
            std::optional<QVariant> value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            list.append(*value);
            skipSpace();
            if (m_at != m_end && *m_at == ',') {
                ++m_at;
                continue;
            }
            if (m_at != m_end && *m_at == ']') {
                ++m_at;
                return QVariant(list);
            }
            return fail("expected ',' or ']'");
        }
    }

    // Checks JSON's number grammar by hand before converting, since from_chars() alone would
    // accept forms such as 007.
    std::optional<QVariant> parseNumber()
    {
        const char* start = m_at;
        if (m_at != m_end && *m_at == '-')
            ++m_at;
        const char* digits = m_at;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        // At least one digit is needed, and a leading zero must stand alone: 0 and -0 pass, 01
        // doesn't.
        if (m_at == digits || (*digits == '0' && m_at - digits > 1))
            return fail("bad number");
        bool isInteger = true;
        if (m_at != m_end && *m_at == '.') {
            isInteger = false;
            ++m_at;
            const char* fraction = m_at;
            while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
                ++m_at;
            if (m_at == fraction)
                return fail("bad number");
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            isInteger = false;
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            const char* exponent = m_at;
            while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
                ++m_at;
            if (m_at == exponent)
                return fail("bad number");
        }
        // An integer outside the qint64 range isn't an error but falls through to the double
        // conversion: 9223372036854775808 becomes a double.
        if (isInteger) {
            qint64 value = 0;
            const auto result = std::from_chars(start, m_at, value);
            if (result.ec == std::errc() && result.ptr == m_at)
                return QVariant(value);
        }
        double value = 0;
        const auto result = std::from_chars(start, m_at, value);
        // A magnitude that double can't represent, such as 1e999, is refused here rather than
        // turned into infinity.
        if (result.ec != std::errc() || result.ptr != m_at)
            return fail("bad number");
        return QVariant(value);
    }

    // Collects UTF-8 bytes and decodes them together at the end, so a multi-byte character copied
    // byte by byte stays whole.
    std::optional<QString> parseString()
    {
        ++m_at;
        QByteArray utf8;
        while (true) {
            if (m_at == m_end)
                return fail("unterminated string");
            const char c = *m_at++;
            if (c == '"')
                break;
            // Without the cast, a signed char would make bytes from 0x80 up negative, and
            // non-ASCII text would count as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("control character in string");
            if (c != '\\') {
                utf8.append(c);
                continue;
            }
            if (m_at == m_end)
                return fail("unterminated escape");
            const char escape = *m_at++;
            switch (escape) {
            case '"': utf8.append('"'); break;
            case '\\': utf8.append('\\'); break;
            case '/': utf8.append('/'); break;
            case 'b': utf8.append('\b'); break;
            case 'f': utf8.append('\f'); break;
            case 'n': utf8.append('\n'); break;
            case 'r': utf8.append('\r'); break;
            case 't': utf8.append('\t'); break;
            case 'u': {
                std::optional<char32_t> unit = hex4();
                if (!unit)
                    return std::nullopt;
                char32_t code = *unit;
                if (code >= 0xD800 && code < 0xDC00 && consume("\\u")) {
                    std::optional<char32_t> low = hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF)
                        return fail("bad surrogate pair");
                    code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                }
                utf8.append(QString::fromUcs4(&code, 1).toUtf8());
                break;
            }
            default:
                return fail("bad escape");
            }
        }
        return QString::fromUtf8(utf8);
    }

    std::optional<char32_t> hex4()
    {
        if (m_end - m_at < 4)
            return fail("bad \\u escape");
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_at++;
            value <<= 4;
            if (c >= '0' && c <= '9') value |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f') value |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= char32_t(c - 'A' + 10);
            else return fail("bad \\u escape");
        }
        return value;
    }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
    QString m_error;
};

}  // namespace

std::optional<QVariant> parse(const QByteArray& json, QString* error)
{
    Parser parser(json);
    std::optional<QVariant> value = parser.document();
    // On success `error` is left untouched, so the caller must judge by the returned optional.
    if (!value && error)
        *error = parser.error();
    return value;
}

}  // namespace JsonReader
