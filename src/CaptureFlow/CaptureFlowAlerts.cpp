#include "CaptureFlow/CaptureFlowAlerts.h"

#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

namespace CaptureFlowAlerts {

void permissionDenied(AlertPresenting* alerts)
{
    if (alerts)
        alerts->showScreenRecordingPermissionDenied();
}

void failure(AlertPresenting* alerts, const QString& message)
{
    if (alerts)
        alerts->showWarning(L10n::tr("Vellumix"), message);
}

}  // namespace CaptureFlowAlerts
