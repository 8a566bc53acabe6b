#include "UI/StateEditorRoute.h"

#include "App/AppState.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "UI/CaptureFlowServices.h"

#include <QPointer>

namespace StateEditorRoute {

CapturedImageActions::AnnotationRoute through(AppState& state)
{
    const QPointer<AppState> owner(&state);
    CapturedImageActions::AnnotationRoute route;
    route.openEditor = [owner](const QImage& image, std::function<void(const QImage&)> completion) {
        if (owner)
            owner->presentAnnotationEditor(image, std::move(completion));
    };
    route.deliver = [owner](const QImage& edited) {
        if (owner)
            owner->setLastCapture(edited);
    };
    return route;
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
