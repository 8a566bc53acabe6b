/*
 * Passes each message to the shared log under one fixed category.
 */
#include "Capture/CaptureLog.h"

#include "Platform/Log.h"

namespace CaptureLog {

void error(const QString& message)
{
    Log::error(QStringLiteral("Capture"), message);
}

}  // namespace CaptureLog
