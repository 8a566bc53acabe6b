#pragma once

#include "Utilities/OneShotResult.h"

#include <QString>

class AlertPresenting;

// How the capture and recording flows tell the person that a flow could not run, through the alerts (nothing when
// there are none, as in tests without a window).
namespace CaptureFlowAlerts {

// The gate's refusal for want of screen-capture permission.
void permissionDenied(AlertPresenting* alerts);
// A failure of a flow, as a warning titled with the application's name; awaiting the result resumes once it is
// closed (at once without alerts).
OneShotResult<bool> failure(AlertPresenting* alerts, const QString& message);

}  // namespace CaptureFlowAlerts
