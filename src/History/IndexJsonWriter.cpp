/*
 * Appends JSON fragments to the caller's buffer; commas, braces and member order are left to the
 * caller.
 */
#include "History/IndexJsonWriter.h"

#include <QLocale>

#include <cmath>

namespace IndexJsonWriter {

void appendString(QByteArray& out, const QString& text)
{
    out += '"';
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so none matches an escape and
    // the text passes through unchanged.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Where char is signed, those bytes would be negative and pass for control characters
            // without the cast.
            if (static_cast<unsigned char>(c) < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

void appendNumber(QByteArray& out, double value)
{
    // The bound lies below 2^53, so the cast to an integer is exact.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        out += QByteArray::number(static_cast<qint64>(value));
    else
        out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

void appendKey(QByteArray& out, const char* key)
{
    out += '"';
    out += key;
    out += "\":";
}

}  // namespace IndexJsonWriter
