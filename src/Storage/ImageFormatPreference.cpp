/*
 * Converts the preference to and from its stored string. Reading compares with rawValue() of each
 * listed case, so "jpg" or "PNG" gives nothing.
 */
#include "Storage/ImageFormatPreference.h"

QList<ImageFormatPreference> ImageFormatPreference::allCases()
{
    return {png, jpeg};
}

std::optional<ImageFormatPreference> ImageFormatPreference::fromRawValue(const QString& rawValue)
{
    for (ImageFormatPreference format : allCases()) {
        if (format.rawValue() == rawValue)
            return format;
    }
    return std::nullopt;
}

QString ImageFormatPreference::rawValue() const
{
    return m_value == jpeg ? QStringLiteral("jpeg") : QStringLiteral("png");
}
