/*
 * Checks a dotted version against a pattern, splits it into numbers and orders two versions by the
 * first part that differs.
 */
#include "App/ReleaseVersion.h"

#include <QRegularExpression>

std::optional<ReleaseVersion> ReleaseVersion::parse(const QString& text)
{
    // Nine digits at most keep a part within 999999999, which fits quint32.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    ReleaseVersion version;
    version.m_text = text;
    for (const QString& part : text.split(QLatin1Char('.')))
        version.m_parts << part.toUInt();
    return version;
}

std::strong_ordering ReleaseVersion::operator<=>(const ReleaseVersion& other) const
{
    for (qsizetype index = 0; index < std::max(m_parts.size(), other.m_parts.size()); ++index) {
        const quint32 mine = index < m_parts.size() ? m_parts[index] : 0;
        const quint32 theirs = index < other.m_parts.size() ? other.m_parts[index] : 0;
        // For "1.10" and "1.9" the first parts tie and 10 against 9 decides.
        if (mine != theirs)
            return mine <=> theirs;
    }
    return std::strong_ordering::equal;
}
