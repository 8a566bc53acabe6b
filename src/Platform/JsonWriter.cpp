/*
 * Serialises a QVariant tree to JSON by walking it recursively and appending to one byte array.
 * The public functions differ in the options they choose; these pass unchanged through every
 * level, while the depth grows by one per container and serves the indentation. Strings, doubles
 * and line breaks have helpers of their own, so map keys are escaped just like string values.
 */
#include "Platform/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace {

void appendString(QByteArray& out, const QString& text, bool escapeSlashes)
{
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    // Works on UTF-8 bytes. Those of non-ASCII characters are 0x80 or higher, match no case and
    // are copied as they are.
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '/': out.append(escapeSlashes ? "\\/" : "/"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out.append(escaped);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void appendDouble(QByteArray& out, double value, bool integralAsInteger)
{
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    // Below 1e15 a whole double converts to qint64 exactly. The ".0" makes JsonReader read 2.0
    // back as a double; without it the value returns as an integer.
    if (std::trunc(value) == value && std::fabs(value) < 1e15) {
        out.append(QByteArray::number(static_cast<qint64>(value)));
        if (!integralAsInteger)
            out.append(".0");
        return;
    }
    char buffer[64];
    // Gives the shortest text that reads back as the same double, whatever the locale; 0.1 stays
    // 0.1.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<int>(result.ptr - buffer));
}

// Adds nothing in other styles, so callers needn't test the style. Depth 2 indents by four spaces.
void newline(QByteArray& out, const JsonWriter::Options& options, int depth)
{
    if (options.style != JsonWriter::Style::Pretty)
        return;
    out.append('\n');
    out.append(QByteArray(depth * 2, ' '));
}

void appendValue(QByteArray& out, const QVariant& value, const JsonWriter::Options& options, int depth)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        out.append("null");
        return;
    case QMetaType::Bool:
        out.append(value.toBool() ? "true" : "false");
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out.append(QByteArray::number(value.toLongLong()));
        return;
    // Kept apart from the signed types because values above 2^63 - 1 don't fit a qint64.
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        out.append(QByteArray::number(value.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        appendDouble(out, value.toDouble(), options.integralDoublesAsIntegers);
        return;
    case QMetaType::QByteArray:
        if (options.dataAsTaggedObject) {
            out.append("{\"$data\":");
            // Base64 can contain slashes; in the tagged form they stay unescaped whatever
            // `escapeSlashes` says. The bytes "hi" give {"$data":"aGk="}.
            appendString(out, QString::fromLatin1(value.toByteArray().toBase64()), false);
            out.append('}');
        } else {
            appendString(out, QString::fromLatin1(value.toByteArray().toBase64()), options.escapeSlashes);
        }
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        out.append('[');
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                out.append(',');
            newline(out, options, depth + 1);
            appendValue(out, list.at(i), options, depth + 1);
        }
        // An empty list stays [] in the pretty style too; otherwise the bracket goes on its own
        // line at the parent's depth.
        if (!list.isEmpty())
            newline(out, options, depth);
        out.append(']');
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out.append('{');
        bool first = true;
        // The map iterates in key order, so equal maps give the same text.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!first)
                out.append(',');
            first = false;
            newline(out, options, depth + 1);
            appendString(out, it.key(), options.escapeSlashes);
            out.append(options.style == JsonWriter::Style::Pretty ? " : " : ":");
            appendValue(out, it.value(), options, depth + 1);
        }
        if (!map.isEmpty())
            newline(out, options, depth);
        out.append('}');
        return;
    }
    default:
        // Other types, QString among them, are written as their string conversion.
        appendString(out, value.toString(), options.escapeSlashes);
    }
}

}  // namespace

QByteArray JsonWriter::compact(const QVariant& value)
{
    return write(value, Options{});
}

QByteArray JsonWriter::pretty(const QVariant& value)
{
    Options options;
    options.style = Style::Pretty;
    return write(value, options);
}

// Starts at depth 0, so the outermost brackets aren't indented.
QByteArray JsonWriter::write(const QVariant& value, const Options& options)
{
    QByteArray out;
    appendValue(out, value, options, 0);
    return out;
}
