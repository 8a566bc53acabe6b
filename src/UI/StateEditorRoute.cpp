#include "UI/StateEditorRoute.h"

#include "App/AppState.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "UI/CaptureFlowServices.h"
#include "UI/LastCaptureAnnotationRoute.h"

namespace StateEditorRoute {

std::shared_ptr<AnnotationRoute> through(AppState& state)
{
    return std::make_shared<LastCaptureAnnotationRoute>(state);
}

CaptureFlowController* captureFlowOf(AppState* state, const CaptureFlowServices& services)
{
    // The state knows its flow only through the narrower interface its own layer can name; the services that
    // made it know the whole controller.
    if (!state || !state->captureFlow())
        return nullptr;
    return services.controller();
}

}  // namespace StateEditorRoute
