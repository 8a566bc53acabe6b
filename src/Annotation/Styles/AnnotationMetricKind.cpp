/*
 * Gives each metric kind its label and the values the editor offers for it. label builds on
 * labelPrefix and both pass through L10n, while options returns plain numbers in ascending order.
 */
#include "Annotation/Styles/AnnotationMetricKind.h"

#include "Utilities/L10n.h"

#include <algorithm>
#include <cmath>

QList<AnnotationMetricKind> AnnotationMetricKind::allCases()
{
    return {strokeWidth, numberSize, fontSize, mosaicRadius};
}

QString AnnotationMetricKind::labelPrefix() const
{
    switch (m_value) {
    case strokeWidth: return L10n::tr("Width");
    case numberSize: return L10n::tr("Size");
    case fontSize: return L10n::tr("Font");
    case mosaicRadius: return L10n::tr("Radius");
    }
    return {};
}

QString AnnotationMetricKind::label(double value) const
{
    // Truncation of a value beyond the integer range (or NaN) would be undefined; such values show as 0 or the
    // nearest representable whole number.
    qint64 whole = 0;
    if (std::isfinite(value)) {
        // Truncation drops the fraction on either side of zero: 2.9 becomes 2 and -2.9 becomes -2.
        const double truncated = std::trunc(value);
        // Kept below the qint64 maximum of about 9.22e18, which a double cannot hold exactly: it
        // would round up to 2^63, and the cast would then overflow.
        constexpr double limit = 9.0e18;
        whole = qint64(std::clamp(truncated, -limit, limit));
    }
    if (m_value == fontSize)
        return L10n::tr("%1: %2 pt", {labelPrefix(), whole});
    return L10n::tr("%1: %2", {labelPrefix(), whole});
}

QList<double> AnnotationMetricKind::options() const
{
    switch (m_value) {
    case strokeWidth: return {1, 2, 3, 5, 7, 10};
    case numberSize: return {16, 20, 24, 28, 32, 36, 40, 48, 56};
    case fontSize: return {10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72};
    case mosaicRadius: return {4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 56};
    }
    return {};
}
