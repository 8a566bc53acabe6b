#pragma once

#include <QDateTime>
#include <QtGlobal>

// Stored dates are seconds since 2001-01-01 00:00:00 UTC, the reference date of the stored indexes.
namespace ReferenceDate {

// The reference date in milliseconds since the Unix epoch.
inline constexpr qint64 unixMilliseconds = 978307200000;

inline double secondsSinceReference(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch() - unixMilliseconds) / 1000.0;
}

inline QDateTime date(double secondsSinceReference)
{
    return QDateTime::fromMSecsSinceEpoch(unixMilliseconds + qint64(secondsSinceReference * 1000.0), Qt::UTC);
}

}  // namespace ReferenceDate
