#pragma once

#include "History/AnnotationRoute.h"

#include <memory>

class AppState;
class CaptureFlowController;
class CaptureFlowServices;

// The application's one way to the annotation editor for images that are not a capture under way (the history
// window's Open and Annotate, thumbnails reopened at launch or shown by a link): the image opens through the
// application state, and the annotated image becomes its last capture.
namespace StateEditorRoute {

// Holds the state weakly: windows and thumbnails may outlive it at quit, and then the route does nothing.
std::shared_ptr<AnnotationRoute> through(AppState& state);

// The state's screenshot flow (built on first use over `services`); null once the state is gone.
CaptureFlowController* captureFlowOf(AppState* state, const CaptureFlowServices& services);

}  // namespace StateEditorRoute
