#include "CaptureFlow/CaptureFlowAlerts.h"

#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

namespace CaptureFlowAlerts {

std::function<void()> permissionDenied(AlertPresenting* alerts)
{
    return [alerts] {
        if (alerts)
            alerts->showScreenRecordingPermissionDenied();
    };
}

std::function<void(const QString& message)> failure(AlertPresenting* alerts)
{
    return [alerts](const QString& message) {
        if (alerts)
            alerts->showWarning(L10n::tr("Vellumix"), message);
    };
}

}  // namespace CaptureFlowAlerts
