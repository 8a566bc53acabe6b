#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Parses JSON into QVariant trees keeping the kind of every number as written: digits alone give qint64,
// a fraction or exponent gives double (Qt's own parser folds 2.0 into an integer).
namespace JsonReader {

// nullopt on malformed input; `error` then says where.
std::optional<QVariant> parse(const QByteArray& json, QString* error = nullptr);

}  // namespace JsonReader
