#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Strict readers for JSON-coded values; each throws DecodingError on a missing key or a value of the wrong type.
namespace JsonFields {

QJsonObject parseObject(const QByteArray& data);
QJsonObject requireObject(const QJsonObject& object, const QString& key);
qint64 requireInteger(const QJsonObject& object, const QString& key);
quint32 requireUInt32(const QJsonObject& object, const QString& key);
double requireDouble(const QJsonObject& object, const QString& key);
// Absent or null gives nothing.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key);
// Of `caseKeys`, the one key present in `object`; zero or more fail with "Invalid number of keys found, expected one.".
QString requireSingleCase(const QJsonObject& object, const QStringList& caseKeys);

}  // namespace JsonFields
