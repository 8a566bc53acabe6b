/*
 * Converts a corner to its stored text or its localised title, and finds a corner again by
 * comparing the text with each case's rawValue(), so a case left out of allCases() could not be
 * read back.
 */
#include "App/QuickAccessPosition.h"

#include "Utilities/L10n.h"

QList<QuickAccessPosition> QuickAccessPosition::allCases()
{
    return {bottomRight, bottomLeft};
}

std::optional<QuickAccessPosition> QuickAccessPosition::fromRawValue(const QString& rawValue)
{
    for (QuickAccessPosition position : allCases()) {
        if (position.rawValue() == rawValue)
            return position;
    }
    return std::nullopt;
}

QString QuickAccessPosition::rawValue() const
{
    return m_value == bottomLeft ? QStringLiteral("bottomLeft") : QStringLiteral("bottomRight");
}

QString QuickAccessPosition::title() const
{
    return m_value == bottomLeft ? L10n::tr("Bottom Left") : L10n::tr("Bottom Right");
}
