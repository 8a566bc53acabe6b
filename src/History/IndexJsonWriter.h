#pragma once

#include <QByteArray>
#include <QString>

// Pieces of the compact JSON that the stores write by hand: QJsonObject sorts member names, while each index
// keeps its members in their documented order.
namespace IndexJsonWriter {

// A JSON string with the escapes JSON requires.
void appendString(QByteArray& out, const QString& text);
// The shortest text that reads back to the same double; whole numbers without an exponent.
void appendNumber(QByteArray& out, double value);
// "key": (the key is a plain ASCII literal).
void appendKey(QByteArray& out, const char* key);

}  // namespace IndexJsonWriter
