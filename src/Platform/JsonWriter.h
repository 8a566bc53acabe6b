#pragma once

#include <QByteArray>
#include <QVariant>

// Serialises QVariant trees (bool, integers, double, QString, QByteArray, QVariantList, QVariantMap) as JSON with
// keys in ascending order. The command line's form escapes "/" as "\/" and writes integral numbers as integers,
// so agents that compare bytes see one stable form.
class JsonWriter
{
public:
    enum class Style { Compact, Pretty };

    struct Options
    {
        Style style = Style::Compact;
        bool escapeSlashes = true;
        // Doubles with no fraction are written as integers ("2"); when false they keep ".0" so that a reader
        // can tell a Double from an Int.
        bool integralDoublesAsIntegers = true;
        // QByteArray values are written as {"$data":"<base64>"}; otherwise as base64 strings.
        bool dataAsTaggedObject = false;
    };

    static QByteArray compact(const QVariant& value);
    static QByteArray pretty(const QVariant& value);
    static QByteArray write(const QVariant& value, const Options& options);
};
