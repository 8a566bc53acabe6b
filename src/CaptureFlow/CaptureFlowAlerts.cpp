/*
 * Passes a refusal or failure on to the alerts; without alerts a failure's result is already
 * delivered, so a flow awaiting it goes on at once.
 */
#include "CaptureFlow/CaptureFlowAlerts.h"

#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

namespace CaptureFlowAlerts {

void permissionDenied(AlertPresenting* alerts)
{
    if (alerts)
        alerts->showScreenRecordingPermissionDenied();
}

OneShotResult<bool> failure(AlertPresenting* alerts, const QString& message)
{
    if (alerts)
        return alerts->showWarningUntilClosed(L10n::tr("Vellumix"), message);
    OneShotResult<bool> none;
    none.deliver(true);
    return none;
}

}  // namespace CaptureFlowAlerts
