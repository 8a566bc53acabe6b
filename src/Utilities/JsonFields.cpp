/*
 * Reads typed values out of JSON objects and reports each failure as a DecodingError whose kind
 * tells a missing key, a wrong type and unusable data apart. The require functions share one
 * lookup that rejects absent keys, then check the type themselves before converting, because Qt's
 * own conversions would quietly return a default value.
 */
#include "Utilities/JsonFields.h"

#include "Utilities/DecodingError.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

#include <cmath>

namespace JsonFields {
namespace {

// A key whose value is null counts as present here, so the caller's type check reports it as a
// mismatch and not as a missing key.
QJsonValue require(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        throw DecodingError(DecodingError::Kind::keyNotFound, QStringLiteral("No value associated with key \"%1\".").arg(key));
    return value;
}

// Marked noreturn because callers go straight on to convert the value after their check.
[[noreturn]] void mismatch(const QString& key, const QString& expected)
{
    throw DecodingError(DecodingError::Kind::typeMismatch,
                        QStringLiteral("Expected to decode %1 for key \"%2\" but found something else.").arg(expected, key));
}

}  // namespace

QJsonObject parseObject(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("The given data was not valid JSON."));
    // Valid JSON with an array at the top ends here, as a type mismatch and not as corrupt data.
    if (!document.isObject())
        throw DecodingError(DecodingError::Kind::typeMismatch, QStringLiteral("Expected to decode a keyed container."));
    return document.object();
}

QJsonObject requireObject(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = require(object, key);
    if (!value.isObject())
        mismatch(key, QStringLiteral("a keyed container"));
    return value.toObject();
}

// Accepts a number by its value: 1e3 reads as 1000, while 2.5 fails because truncating it changes
// it.
qint64 requireInteger(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = require(object, key);
    if (!value.isDouble())
        mismatch(key, QStringLiteral("an integer"));
    const QVariant variant = value.toVariant();
    // Integers that Qt kept as 64-bit are returned directly, since a double cannot hold all of
    // them above 2^53: 9007199254740993 would come back as 9007199254740992.
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    // 2^63 is the first double past the range of a signed 64-bit integer.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0
        || number >= 9223372036854775808.0)
        mismatch(key, QStringLiteral("an integer"));
    return static_cast<qint64>(number);
}

quint32 requireUInt32(const QJsonObject& object, const QString& key)
{
    const qint64 number = requireInteger(object, key);
    // Checked before the cast, which would wrap: 4294967295 passes, while 4294967296 would turn
    // into 0 and -1 into 4294967295.
    if (number < 0 || number > 0xFFFFFFFFLL)
        throw DecodingError(DecodingError::Kind::dataCorrupted,
                            QStringLiteral("Number %1 does not fit in UInt32.").arg(number));
    return static_cast<quint32>(number);
}

double requireDouble(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = require(object, key);
    if (!value.isDouble())
        mismatch(key, QStringLiteral("a number"));
    return value.toDouble();
}

// Looks the key up without require(), so absence is no error, but a value of another type still
// throws. An empty string is returned as a value, distinct from nothing.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        mismatch(key, QStringLiteral("a string"));
    return value.toString();
}

// Only the listed keys are counted: others in the object are ignored, and a listed key counts even
// when its value is null.
QString requireSingleCase(const QJsonObject& object, const QStringList& caseKeys)
{
    QStringList present;
    for (const QString& key : caseKeys) {
        if (object.contains(key))
            present.append(key);
    }
    if (present.size() != 1)
        throw DecodingError(DecodingError::Kind::typeMismatch, QStringLiteral("Invalid number of keys found, expected one."));
    return present.front();
}

}  // namespace JsonFields
