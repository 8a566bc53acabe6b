#include "App/VideoEditor/VideoEditorTimestampText.h"

#include <cmath>
#include <limits>

QString videoEditorTimestampText(double seconds)
{
    const double tenthsValue = std::floor(seconds * 10);
    const qint64 tenths = std::isfinite(tenthsValue) && std::fabs(tenthsValue) < double(std::numeric_limits<qint64>::max())
        ? qint64(tenthsValue) : 0;
    return QString::asprintf("%02lld:%02lld.%lld", tenths / 600, (tenths % 600) / 10, tenths % 10);
}
