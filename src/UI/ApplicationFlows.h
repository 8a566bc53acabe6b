#pragma once

#include "App/AppState.h"

class CaptureFlowServices;
class RecordingServices;

// The application state's screenshot and recording flows, built over the application's services when first
// asked for. The flows tell the state what they do (capturing, recording, the last capture) and ask it whether
// the other one is busy; the all-in-one toolbar's mode switches become new requests of the state.
namespace ApplicationFlows {

// The services must outlive the state.
AppState::FlowFactories over(CaptureFlowServices& capture, RecordingServices& recording);

}  // namespace ApplicationFlows
