#pragma once

#include <QList>
#include <QString>

#include <compare>
#include <optional>

// A release's version: one to four whole numbers separated by dots ("1", "0.2", "1.10.3"), each of at most nine
// digits. Compared part by part as numbers, a missing part counting as 0 ("1.10" > "1.9", "1.0" == "1").
class ReleaseVersion
{
public:
    // Nothing for any other text (signs, spaces, letters, "1.2-beta", empty parts).
    static std::optional<ReleaseVersion> parse(const QString& text);

    QString toString() const { return m_text; }

    std::strong_ordering operator<=>(const ReleaseVersion& other) const;
    bool operator==(const ReleaseVersion& other) const { return (*this <=> other) == 0; }

private:
    QString m_text;
    QList<quint32> m_parts;
};
