/*
 * Floors the duration, then splits it into zero-padded minutes and seconds, so 59.9 gives 00:59,
 * not 01:00.
 */
#include "Capture/Recording/RecordingTimestampText.h"

#include <cmath>

QString recordingTimestampText(double seconds)
{
    const qint64 whole = qint64(std::floor(seconds));
    const qint64 minutes = whole / 60;
    const qint64 rest = whole - 60 * minutes;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}
