#pragma once

#include "Capture/CaptureTarget.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

// The query items of a link, by lower-case name, read by the rules the link commands share. Values are the
// link's text percent-decoded, kept as written otherwise ("+" stays "+", no trimming, no case change).
//
// Numbers accept only plain decimal spellings: an integer is an optional sign and digits within 64 bits; a
// floating-point number is an optional sign, digits with an optional fraction and an optional exponent, and it
// must be finite, so "nan", "inf", "0x1p3" and "1e400" give no number. Nothing is clamped.
class URLQueryTable
{
public:
    URLQueryTable() = default;
    // The query of `url`, split at "&" and each item at its first "="; items without "=" are skipped and a later
    // name replaces an earlier one. Empty for a URL Qt could not read.
    static URLQueryTable of(const QUrl& url);
    // The same from the query text as a URL carries it (percent-encoded).
    static URLQueryTable fromEncodedQuery(const QString& encodedQuery);

    // Rule T: the value as given; an empty value stays "".
    std::optional<QString> text(const QString& key) const;
    // Rule I: a signed 64-bit integer.
    std::optional<qint64> integer(const QString& key) const;
    // Rule F: a finite 64-bit floating-point number.
    std::optional<double> number(const QString& key) const;
    // Rule B: "true", "1", "yes" or "false", "0", "no", in any letter case.
    std::optional<bool> boolean(const QString& key) const;
    // Rule D: "display-id" as an unsigned 32-bit identifier, else "display" as a 1-based position, else the
    // display under the pointer.
    CaptureTarget::Display display() const;

    // The parsers behind the rules, for a value already taken from a table.
    static std::optional<qint64> parseInteger(const QString& value);
    static std::optional<double> parseNumber(const QString& value);
    static std::optional<quint32> parseDisplayID(const QString& value);

private:
    QHash<QString, QString> m_values;
};
