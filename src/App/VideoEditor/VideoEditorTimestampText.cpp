/*
 * Rounds seconds down to whole tenths, then formats those: 83.47 becomes 834, shown as 01:23.4.
 */
#include "App/VideoEditor/VideoEditorTimestampText.h"

#include <cmath>
#include <limits>

qint64 videoEditorTenths(double seconds)
{
    const double tenths = std::floor(seconds * 10);
    // Converting an unrepresentable double is undefined; the limit rounds up to 2^63, hence the
    // strict comparison.
    return std::isfinite(tenths) && std::fabs(tenths) < double(std::numeric_limits<qint64>::max()) ? qint64(tenths) : 0;
}

QString videoEditorTenthsText(qint64 tenths)
{
    return QString::asprintf("%02lld:%02lld.%lld", tenths / 600, (tenths % 600) / 10, tenths % 10);
}

QString videoEditorTimestampText(double seconds)
{
    return videoEditorTenthsText(videoEditorTenths(seconds));
}
