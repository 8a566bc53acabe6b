#include "History/SafeFileName.h"

namespace SafeFileName {

bool isSafe(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

}  // namespace SafeFileName
